// The definition table of the error codes and the rule that describes a code with it.
#include "jexerrorcontroller.h"

#include "errorrecord.h"

#include <QCoreApplication>

namespace {
// Turns a numeric error code into the text shown to the user. A constant table pairs code patterns
// with English source texts; createDefinitionsList translates it into m_definitions, and
// findAssignDescription searches those rows through rowMatches and fills the record's own numbers
// into the text found. The table must therefore be built before a description is asked for, which
// the constructor does. Both new errors and lines read back from the log pass through here, and
// the log holds just the codes, so a changed row also changes how old entries read.
struct Definition {
    // Compared exactly: -1 is no wildcard here, so each row belongs to one main code.
    int mainCode;
    // A -1 here makes rowMatches stop, so sub-codes after it in the same row are not looked at,
    // even if they hold a number.
    int subCode1;
    int subCode2;
    int subCode3;
    // The English source text, which is also the lookup key for the translation: rewording it
    // needs the translation files updated, or the English text is shown. The doubled backslash in
    // the literals is one backslash in the string.
    const char* text;
};

// In table order: the first matching row wins. A sub-code of -1 matches any value.
// "\3" and "\2" are filled in with sub2 and sub1 (see findAssignDescription).
const Definition definitions[] = {
    { 1, 0, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Master I/O communication loss.") },
    { 1, 1, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Master I/O sys config timeout.") },
    { 1, 2, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Master I/O sys config error.") },
    { 2, 0, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Thermocouple \\3 shorted.") },
    { 2, 1, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Thermocouple \\3 open.") },
    { 2, 2, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Heater \\3 low temp error.") },
    { 2, 3, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Heater \\3 high temp error.") },
    { 2, 4, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Thermocouple \\3 reference error.") },
    { 2, 5, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Cold junction \\3 error.") },
    { 2, 6, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "System over temperature error.") },
    { 3, 0, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Zone \\3 Disabled. Temperature too low.") },
    { 3, 1, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Zone \\3 Disabled. Temperature too high.") },
    { 4, 0, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Secondary UI communication loss.") },
    { 4, 1, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Primary UI communication loss.") },
    { 4, 2, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "I/O board \\3 communication loss.") },
    { 5, -1, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "NFC board \\2 communication loss.") },
    // Sub1 is the socket's QAbstractSocket::SocketError.
    { 6, 0, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Connection refused error. \\3") },
    { 6, 1, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Remote host closed error. \\3") },
    { 6, 2, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Host not found error. \\3") },
    { 6, 3, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Socket access error. \\3") },
    { 6, 4, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Socket resource error. \\3") },
    { 6, 5, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Socket timeout error.") },
    { 6, 6, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Datagram too large error. \\3") },
    { 6, 7, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Network error. \\3") },
    { 6, 8, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Address in use error. \\3") },
    { 6, 9, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Socket address not available error. \\3") },
    { 6, 10, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Unsupported socket operation error. \\3") },
    { 6, 12, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Proxy authentication required error. \\3") },
    { 6, 13, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Ssl handshake failed error. \\3") },
    { 6, 11, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Unfinished socket operation error. \\3") },
    { 6, 14, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Proxy connection refused error. \\3") },
    { 6, 15, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Proxy connection closed error. \\3") },
    { 6, 16, -1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Proxy connection timeout error. \\3") },
    { 6, 17, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Proxy not found error. \\3") },
    { 6, 18, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Proxy protocol error. \\3") },
    { 6, 19, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Operation error. \\3") },
    { 6, 20, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Ssl internal error. \\3") },
    { 6, 21, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Ssl invalid user data error. \\3") },
    { 6, 22, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Temporary error. \\3") },
    // The IoT agent's cloud library.
    { 8, 0, -1, -1, QT_TRANSLATE_NOOP("JexErrorController", "KIVO SDK Error.") },
    { 8, 1, 0, -1, QT_TRANSLATE_NOOP("JexErrorController", "Event handler is not set.") },
    { 8, 1, 1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Domain name is not set.") },
    { 8, 1, 2, -1, QT_TRANSLATE_NOOP("JexErrorController", "Root CA file is  null.") },
    { 8, 1, 3, -1, QT_TRANSLATE_NOOP("JexErrorController", "Manufacturer name is missing.") },
    { 8, 1, 4, -1, QT_TRANSLATE_NOOP("JexErrorController", "Model number is missing.") },
    { 8, 1, 5, -1, QT_TRANSLATE_NOOP("JexErrorController", "Serial number is missing.") },
    { 8, 1, 6, -1, QT_TRANSLATE_NOOP("JexErrorController", "Device descriptor is missing.") },
    { 8, 1, 7, -1, QT_TRANSLATE_NOOP("JexErrorController", "Location number is missing.") },
    { 8, 1, 8, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Serial number is not alpha-numeric.") },
    { 8, 1, 9, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Device descriptor format is incorrect.") },
    { 8, 1, 10, -1, QT_TRANSLATE_NOOP("JexErrorController", "Device software Id is missing.") },
    { 8, 2, 0, -1, QT_TRANSLATE_NOOP("JexErrorController", "Failed to initialize KIvO.") },
    { 8, 2, 1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Failed to publish due to unauthorized topic.") },
    { 8, 2, 2, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Failed to subscribe due to unauthorized topic.") },
    { 8, 2, 3, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "Client ID and client secret key is expired or revoked.") },
    { 8, 2, 4, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Refresh token is expired or revoked.") },
    { 8, 2, 5, -1, QT_TRANSLATE_NOOP("JexErrorController", "Unexpected unclassified error.") },
    { 8, 3, 0, -1, QT_TRANSLATE_NOOP("JexErrorController", "General underlying TCP/IP error.") },
    { 8, 3, 1, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Error connecting to TCP/IP socket.") },
    { 8, 3, 2, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Error reading from TCP/IP socket.") },
    { 8, 3, 3, -1, QT_TRANSLATE_NOOP("JexErrorController", "Error writing to TCP/IP socket.") },
    { 8, 3, 4, -1, QT_TRANSLATE_NOOP("JexErrorController", "General underlying HTTP error.") },
    { 8, 3, 5, -1, QT_TRANSLATE_NOOP("JexErrorController", "Error on HTTP GET.") },
    { 8, 3, 6, -1, QT_TRANSLATE_NOOP("JexErrorController", "Error on HTTP POST.") },
    { 8, 3, 7, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "MQTT connect failed due to SSL hostname error.") },
    { 8, 3, 8, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "Checksum of the downloaded file does not match with the specified "
                        "checksum.") },
    { 8, 3, 9, -1,
      QT_TRANSLATE_NOOP("JexErrorController", "Signature of the checksum cannot be validated.") },
    { 8, 3, 10, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "Error is returned when the kid does not reference.") },
    { 8, 4, 0, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "Publish or subscribe failed due ping request failure.") },
    { 8, 4, 1, -1, QT_TRANSLATE_NOOP("JexErrorController", "Device init return failed.") },
    { 8, 4, 2, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "Trying to connect to MQTT when there is already a connection.") },
    { 8, 4, 3, -1,
      QT_TRANSLATE_NOOP("JexErrorController",
                        "MQTT publish/subscribe failed due to disconnection or failure to "
                        "connect.") },
    { 8, 4, 4, -1, QT_TRANSLATE_NOOP("JexErrorController", "Unknown underlying MQTT error.") },
    { 8, 4, 5, -1, QT_TRANSLATE_NOOP("JexErrorController", "Unknown error.") },
};

// A row's sub-code of -1 ends the comparison: the remaining sub-codes may be anything.
bool rowMatches(const ErrorRecord& row, const ErrorRecord& record)
{
    // A main code without rows, such as 7, fails here for the whole table and ends up as
    // "Undefined".
    if (row.get_mainCode() != record.get_mainCode())
        return false;
    if (row.get_subCode1() < 0)
        return true;
    if (row.get_subCode1() != record.get_subCode1())
        return false;
    // Rows such as { 2, 0, -1, -1 } end here: the thermocouple number in sub2 is data for the
    // text, not part of the match.
    if (row.get_subCode2() < 0)
        return true;
    if (row.get_subCode2() != record.get_subCode2())
        return false;
    // The rows of the table all hold -1 in sub3, so this accepts any value there; a row that gives
    // a number would need an exact match.
    return row.get_subCode3() < 0 || row.get_subCode3() == record.get_subCode3();
}
} // namespace

// Texts are translated here and not at lookup, so they keep the language in force at this call.
// After a change of translator the list has to be built again, and descriptions already assigned
// to records stay as they were. A repeated call replaces the rows instead of adding to them.
void JexErrorController::createDefinitionsList()
{
    // Built whole in one call: a lookup never sees half a table.
    m_definitions.clear();
    // Room for the whole table at once, so the vector does not regrow while it is filled.
    m_definitions.reserve(std::size(definitions));
    // Keeps the table's order, on which the first-match rule depends. The records get no QObject
    // parent; the unique_ptr alone owns them. The translation context must be the one named in the
    // QT_TRANSLATE_NOOP entries, or no translation is found.
    for (const Definition& d : definitions)
        m_definitions.push_back(std::make_unique<ErrorRecord>(
            d.mainCode, d.subCode1, d.subCode2, d.subCode3,
            QCoreApplication::translate("JexErrorController", d.text)));
}

void JexErrorController::findAssignDescription(ErrorRecord* errRecord)
{
    // A null record is ignored, with nothing reported to the caller.
    if (!errRecord)
        return;
    // Stays when no row matches or the list is empty; it holds no placeholder, so the replacements
    // below leave it alone.
    QString text = QStringLiteral("Undefined");
    // A linear search from the top, so where a row stands matters: a general row such as { 8, 1,
    // -1, -1 } placed above { 8, 1, 0, -1 } would hide all the specific 8.1 rows.
    for (const auto& row : m_definitions) {
        if (rowMatches(*row, *errRecord)) {
            // A copy of the row's text: the replacements below change the copy, and the row keeps
            // its placeholders for the next lookup.
            text = row->get_description();
            // Without this a later, more general row could overwrite the text of the first match.
            break;
        }
    }
    // Plain replacement, not arg(): a translated text may hold a "%1" of its own.
    text.replace(QLatin1String("\\1"), QString::number(errRecord->get_mainCode()))
        .replace(QLatin1String("\\2"), QString::number(errRecord->get_subCode1()))
        .replace(QLatin1String("\\3"), QString::number(errRecord->get_subCode2()))
        .replace(QLatin1String("\\4"), QString::number(errRecord->get_subCode3()));
    // Set once, after all replacements, so the record never holds a text with open placeholders.
    errRecord->set_description(text);
}
