// The key injector: what a focused text input of the QML view receives for each key
// name, when it receives it, and which form reports a key press.
#include "virtualkeyinput.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// A text input that records the last key event it was given.
const char* const kFieldQml = R"(
import QtQuick 2.15
TextInput {
    width: 300; height: 40
    focus: true
    property int keys: 0
    property int lastKey: -1
    property string lastText: "<none>"
    property int accepts: 0
    Keys.onPressed: { keys += 1; lastKey = event.key; lastText = event.text }
    onAccepted: accepts += 1
}
)";

} // namespace

// Most tests share one QQuickWidget with a single text input and one injector, and init puts the
// field back before each row. The two-argument generateKeyInput posts the key and reports it with
// aKeyWasPressed; the one-argument form delivers it inside the call and reports nothing. The tests
// check both the event the field saw and what it did to the text. The last two build an injector
// without a parent.
class tst_VirtualKeyInput : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase.
    QQuickWidget* m_view = nullptr;
    // A child of m_view, so it is freed with the view and must not be deleted separately.
    VirtualKeyInput* m_vki = nullptr;

    QQuickItem* field() const { return m_view->rootObject(); }

    // The field holds "xy" with the cursor between the two letters.
    void resetField()
    {
        field()->setProperty("text", "xy");
        // Set after the text, because a new text moves the cursor. With the cursor at 1, an
        // inserted character, a deletion and a move to either side each give a different result.
        field()->setProperty("cursorPosition", 1);
        field()->setProperty("keys", 0);
        field()->setProperty("lastKey", -1);
        field()->setProperty("lastText", "<none>");
        field()->setProperty("accepts", 0);
    }

    // Counts key presses, not releases. The QML handler does not accept the event, so the input
    // still edits its text after counting.
    int keys() const { return field()->property("keys").toInt(); }

    void verifyField(int code, const QString& text, const QString& fieldText, int cursor)
    {
        QCOMPARE(field()->property("lastKey").toInt(), code);
        QCOMPARE(field()->property("lastText").toString(), text);
        QCOMPARE(field()->property("text").toString(), fieldText);
        QCOMPARE(field()->property("cursorPosition").toInt(), cursor);
    }

private slots:
    void initTestCase()
    {
        m_view = new QQuickWidget;
        m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
        m_view->resize(300, 40);
        QQmlComponent component(m_view->engine());
        // The QML comes from memory with an empty URL, so the component is ready at once and
        // create() can follow directly.
        component.setData(kFieldQml, QUrl());
        QObject* root = component.create(m_view->rootContext());
        // A mistake in the QML text gives a null root; the component's own error is then printed
        // as the reason.
        QVERIFY2(root, qPrintable(component.errorString()));
        m_view->setContent(QUrl(), &component, root);
        m_vki = new VirtualKeyInput(m_view);
        QCOMPARE(m_vki->parent(), m_view);
        m_view->show();
        m_view->activateWindow();
        // Keys reach the input only when the window is active, the widget has the focus in it and
        // the item has the focus in the scene. Each is set up in turn, and the test waits where
        // the window system answers later.
        QVERIFY(QTest::qWaitForWindowActive(m_view));
        m_view->setFocus();
        field()->forceActiveFocus();
        QTRY_VERIFY(field()->hasActiveFocus());
    }

    void cleanupTestCase()
    {
        // Also frees m_vki, its child.
        delete m_view;
    }

    void init()
    {
        resetField();
    }

    void postedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<int>("cursor");
        QTest::newRow("digit") << "7" << 55 << "7" << "x7y" << 2;
        // The code is the character's own value, not Qt's key constant: "a" gives 97 while
        // Qt::Key_A is 65. For "Q" both are 81.
        QTest::newRow("lower-case letter") << "a" << 97 << "a" << "xay" << 2;
        QTest::newRow("upper-case letter") << "Q" << 81 << "Q" << "xQy" << 2;
        QTest::newRow("comma") << "," << 44 << "," << "x,y" << 2;
        QTest::newRow("_space") << "_space" << int(Qt::Key_Space) << " " << "x y" << 2;
        // Deletes the "x" before the cursor, which leaves "y" with the cursor at 0.
        QTest::newRow("_back") << "_back" << int(Qt::Key_Backspace) << "" << "y" << 0;
        QTest::newRow("_return") << "_return" << int(Qt::Key_Return) << "" << "xy" << 1;
        QTest::newRow("_leftArrow") << "_leftArrow" << int(Qt::Key_Left) << "" << "xy" << 0;
        QTest::newRow("_rightArrow") << "_rightArrow" << int(Qt::Key_Right) << "" << "xy" << 2;
        QTest::newRow("_upArrow") << "_upArrow" << int(Qt::Key_Up) << "" << "xy" << 1;
        QTest::newRow("_downArrow") << "_downArrow" << int(Qt::Key_Down) << "" << "xy" << 1;
        // Names in another letter case are plain text, with the underscore's code.
        QTest::newRow("_BACK") << "_BACK" << 95 << "_BACK" << "x_BACKy" << 6;
        // Six characters go in at position 1, so the cursor ends at 7.
        QTest::newRow("_Space") << "_Space" << 95 << "_Space" << "x_Spacey" << 7;
        // A first character beyond Latin-1 gives no key code; the text goes in whole.
        QTest::newRow("Greek letter") << QString::fromUtf8("λ") << 0 << QString::fromUtf8("λ")
                                      << QString::fromUtf8("xλy") << 2;
        // Latin-1 reaches up to 0xff, so this letter still has a code of its own, unlike the Greek
        // one.
        QTest::newRow("Latin-1 letter") << QString::fromUtf8("é") << 0xe9
                                        << QString::fromUtf8("é") << QString::fromUtf8("xéy") << 2;
        QTest::newRow("several characters") << "ab" << 97 << "ab" << "xaby" << 3;
    }

    void postedKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, fieldText);
        QFETCH(int, cursor);
        QSignalSpy pressed(m_vki, &VirtualKeyInput::aKeyWasPressed);
        m_vki->generateKeyInput(key, 0);
        // Reported at once, delivered only when the event loop turns.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(keys(), 0);
        QCOMPARE(field()->property("text").toString(), QString("xy"));
        // Runs the event loop until the posted key arrives or the wait times out.
        QTRY_COMPARE(keys(), 1);
        verifyField(code, text, fieldText, cursor);
        // Return inserts nothing; its effect shows in the accepted signal, which no other key may
        // raise.
        QCOMPARE(field()->property("accepts").toInt(), key == "_return" ? 1 : 0);
        // Still one: the report belongs to the call, and delivery adds no second one.
        QCOMPARE(pressed.count(), 1);
    }

    // The int of the keyboards' form makes no difference.
    void postedFormIgnoresItsNumber()
    {
        m_vki->generateKeyInput("5", 12345);
        QTRY_COMPARE(keys(), 1);
        verifyField(53, "5", "x5y", 2);
    }

    // Several keys typed in one turn arrive in order; one report per key, at once.
    void postedKeysKeepTheirOrder()
    {
        QSignalSpy pressed(m_vki, &VirtualKeyInput::aKeyWasPressed);
        // From "xy" with the cursor at 1: "1" and "2" give x12y, "_back" gives x1y, "3" gives
        // x13y, the left arrow puts the cursor before the 3, and "0" gives x103y. Any other order
        // would end in a different text or cursor.
        for (const char* key : { "1", "2", "_back", "3", "_leftArrow", "0" })
            m_vki->generateKeyInput(key, 0);
        QCOMPARE(pressed.count(), 6);
        QCOMPARE(keys(), 0);
        QTRY_COMPARE(keys(), 6);
        QCOMPARE(field()->property("text").toString(), QString("x103y"));
        QCOMPARE(pressed.count(), 6);
    }

    void sentKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<int>("cursor");
        QTest::newRow("_back") << "_back" << int(Qt::Key_Backspace) << "" << "y" << 0;
        QTest::newRow("_return") << "_return" << int(Qt::Key_Return) << "" << "xy" << 1;
        QTest::newRow("_space") << "_space" << int(Qt::Key_Space) << " " << "x y" << 2;
        // In this form the arrows carry a space as their text, while the posted form sends none.
        // The input takes them as cursor moves, so no space is inserted.
        QTest::newRow("_leftArrow") << "_leftArrow" << int(Qt::Key_Left) << " " << "xy" << 0;
        QTest::newRow("_rightArrow") << "_rightArrow" << int(Qt::Key_Right) << " " << "xy" << 2;
        // Everything else: key code 0 and only the first character.
        QTest::newRow("digit") << "7" << 0 << "7" << "x7y" << 2;
        // This form does not know the up arrow, so the name is treated as plain text and its
        // underscore is typed.
        QTest::newRow("_upArrow") << "_upArrow" << 0 << "_" << "x_y" << 2;
        QTest::newRow("several characters") << "ab" << 0 << "a" << "xay" << 2;
    }

    // Delivered before the call returns, and no key press is reported.
    void sentKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, fieldText);
        QFETCH(int, cursor);
        QSignalSpy pressed(m_vki, &VirtualKeyInput::aKeyWasPressed);
        m_vki->generateKeyInput(key);
        // Compared without waiting, since the event loop has not run yet.
        QCOMPARE(keys(), 1);
        verifyField(code, text, fieldText, cursor);
        // A copy of the key left in the event queue would arrive here and raise the count to 2.
        QCoreApplication::processEvents();
        QCOMPARE(keys(), 1);
        QCOMPARE(pressed.count(), 0);
    }

    // Built without a view (the keyboards' screen tests), the keys go to the window that
    // has the focus.
    void withoutParentTheFocusWindowGetsTheKeys()
    {
        QQuickView window;
        QQmlComponent component(window.engine());
        component.setData(kFieldQml, QUrl());
        QObject* root = component.create(window.rootContext());
        QVERIFY2(root, qPrintable(component.errorString()));
        window.setContent(QUrl(), &component, root);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The shared view of the other tests is still open, so the focus must have moved to this
        // window before keys are sent by focus.
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
        auto* item = qobject_cast<QQuickItem*>(root);
        item->forceActiveFocus();
        QTRY_VERIFY(item->hasActiveFocus());

        VirtualKeyInput bare(nullptr);
        QSignalSpy pressed(&bare, &VirtualKeyInput::aKeyWasPressed);
        bare.generateKeyInput("q", 0);
        bare.generateKeyInput("_space", 0);
        QCOMPARE(pressed.count(), 2);
        // This field is new and starts empty, so the two posted keys give "q" and a space. The
        // sent "_back" then removes the space, and its result can be compared at once.
        QTRY_COMPARE(item->property("text").toString(), QString("q "));
        bare.generateKeyInput("_back");
        QCOMPARE(item->property("text").toString(), QString("q"));
    }

    // The plugin path lies in the board tree; a missing plugin is only logged.
    void keyboardPluginMissing()
    {
        // Set before the injector is built and used, so that the plugin path leads into a folder
        // that does not exist.
        qputenv("JEX_SYSROOT", QDir::tempPath().toUtf8() + "/no-such-board");
        VirtualKeyInput vki(nullptr);
        // Expected messages must be announced before the call that logs them. One that does not
        // come fails the test, so these lines are checks and not just a way to keep the output
        // quiet.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("Loading keyboard plugin.*/no-such-board/usr/lib/"
                                                "qt/plugins/generic/libqevdevkeyboardplugin.so"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Keyboard plugin not loaded"));
        vki.loadKeyboardPlugin();
        QTest::ignoreMessage(QtDebugMsg, "Keyboard plugin was not loaded");
        // Unloading with no plugin loaded must be harmless and only log a line.
        vki.unloadKbPlugin();
        // The variable belongs to the whole process and would otherwise stay set after this test.
        qunsetenv("JEX_SYSROOT");
    }
};

// The application must exist before the view does, since a QQuickWidget is a widget.
QTEST_MAIN(tst_VirtualKeyInput)
#include "tst_virtualkeyinput.moc"
