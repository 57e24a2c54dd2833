// A menu saved or imported on a secondary or mirror goes to the primary, and is sent again
// until the primary holds it or shows a newer one; the state check decides when. A file of
// its own keeps, across restarts, the primary's menu as it last told it and, while a save
// waits, the menu made here and those it replaced: a restart before the primary holds the
// menu hands it over still, and a save before the primary's first roll call knows what it
// replaced. Its crew is told when the menu gives way.
#include "cabinetmanager.h"

#include "atomicfile.h"
#include "menufiles.h"
#include "sysroot.h"

#include <QDebug>
#include <QFile>

namespace {

// One "<key> <hexadecimal digest>" a line: "primary", "own", and one "replaced" each.
struct HandOverLines
{
    quint32 primarys = 0;
    quint32 own = 0;
    QList<quint32> replaced;
};

bool readHandOver(const QByteArray& text, HandOverLines* lines)
{
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 1 && words.at(0).isEmpty())
            continue;
        bool number = false;
        const uint digest = words.size() == 2 && words.at(1).size() <= 6
            ? words.at(1).toUInt(&number, 16) : 0;
        if (!number || digest == 0)
            return false;
        if (words.at(0) == "primary")
            lines->primarys = digest;
        else if (words.at(0) == "own")
            lines->own = digest;
        else if (words.at(0) == "replaced"
                 && lines->replaced.size() < OwnMenuHandOver::replacedKept + 1)
            lines->replaced << digest;
        else
            return false;
    }
    return true;
}

} // namespace

// On a secondary or mirror, as it starts (before its own import runs). Files that are no
// longer the menu the hand-over names were saved again since (a save or import whose
// hand-over a restart cut short): the menu it names was replaced too.
void CabinetManager::resumeOwnMenuHandOver()
{
    m_menuAtStart = menuHere();
    QFile file(Sysroot::path(QLatin1String(menuHandOverFile)));
    if (!file.exists())
        return;
    HandOverLines lines;
    if (!file.open(QIODevice::ReadOnly) || !readHandOver(file.read(4096), &lines)) {
        qWarning() << menuHandOverFile << "unreadable or malformed: no menu is handed over";
        keepMenuHandOver();
        return;
    }
    m_primarysMenuKept = lines.primarys;
    if (lines.own && lines.own != m_menuAtStart)
        lines.replaced << lines.own;
    if (m_peerStateCheck->ownMenuSaved(lines.replaced, m_menuAtStart, false))
        qDebug() << "the menu saved here before the restart still goes to the primary";
    keepMenuHandOver();
}

// What the save replaced: the primary's menu as it last told it, in this run or before;
// with none ever told, the menu this controller had as it started.
void CabinetManager::handOwnMenuOver()
{
    const quint32 replaced = m_primarysMenuKept ? m_primarysMenuKept : m_menuAtStart;
    m_peerStateCheck->ownMenuSaved({ replaced }, menuHere(), true);
    keepMenuHandOver();
}

void CabinetManager::sendOwnMenuAgain()
{
    sendMenuBatch(MenuFiles::menuKinds());
}

void CabinetManager::ownMenuHandedOver(OwnMenuHandOver::Step step)
{
    keepMenuHandOver();
    QString why;
    switch (step) {
    case OwnMenuHandOver::Step::TakenThere:
        // The primary's menu is the one made here, as its files lie.
        for (int kind : MenuFiles::menuKinds())
            m_menuHeld.readFile(kind, Sysroot::path(MenuFiles::pathOf(kind)));
        return;
    case OwnMenuHandOver::Step::NewerThere:
        why = tr("The other UI has a newer menu.");
        break;
    case OwnMenuHandOver::Step::NotStoredThere:
        why = tr("It could not be stored on the other UI.");
        break;
    default:
        return;
    }
    qWarning().noquote() << "The menu saved here gives way to the primary's: said on the screen";
    emit ownMenuGaveWay(
        tr("Menu saved here not kept:<br>%1<br>The menu of the other UI replaces it.").arg(why));
}

// At a roll call: a primary's menu not told before is kept.
void CabinetManager::notePrimarysMenu(quint32 primarys)
{
    if (!primarys || primarys == m_primarysMenuKept)
        return;
    m_primarysMenuKept = primarys;
    keepMenuHandOver();
}

// A failed write is logged: the save itself is in place, only a restart before the
// primary holds it would no longer hand it over.
void CabinetManager::keepMenuHandOver()
{
    QByteArray text;
    const auto line = [&text](const char* key, quint32 digest) {
        text += QByteArray(key) + ' ' + QByteArray::number(digest, 16) + '\n';
    };
    if (m_primarysMenuKept)
        line("primary", m_primarysMenuKept);
    if (m_peerStateCheck->ownMenuPending()) {
        line("own", m_peerStateCheck->ownMenu());
        for (quint32 digest : m_peerStateCheck->ownMenuReplaced())
            line("replaced", digest);
    }
    const QString path = Sysroot::path(QLatin1String(menuHandOverFile));
    if (!AtomicFile::write(path, text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning() << "Unable to write" << menuHandOverFile
                   << ": a restart before the primary holds the menu saved here loses it";
}
