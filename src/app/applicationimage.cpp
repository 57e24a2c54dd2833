/*
 * Decides whether a file may become a runnable program, and makes it one. The name test and the
 * file test are separate: makeExecutable() never looks at the name, so acceptableName() has to
 * pass first. makeExecutable() opens the file once and runs its type, link count and ELF header
 * checks and the mode change on that one descriptor, so a path swapped in between cannot redirect
 * the change. The constants below tie the header test to the architecture, pointer size and byte
 * order of this build.
 */
#include "applicationimage.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files this system keeps in /root; a peer can write the menu and settings files.
const char* const kKeptFiles[] = {
    "config.txt",        "productsList.txt",    "morningDayPart.txt", "eveningDayPart.txt",
    "trayBarInfo.txt",   "serialModelNums.txt", "ntpServerInfo.txt",  "pluggedInMinutes.txt",
    "iotConfig",         "iotConfig_kivo",      "convert_to_kivo.txt", "newSerialInfo.txt",
    "newModelInfo.txt",  "SavedHash.dat",       "SavedHash2.dat",     "SavedHash2.bak",
    "previousUID.dat",   "previousUID.bak",     "updateSettings.txt", "jexlfb",
    "jexlfb.bak",
};

#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__riscv)
constexpr unsigned kMachine = EM_RISCV;
#else
#error "No ELF machine number known for this architecture"
#endif

// Follows the pointer size of this build, not the kernel: a 32-bit build accepts only 32-bit
// images, even on a 64-bit system.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// e_type and e_machine sit at the same offsets in both classes; read in this machine's
// byte order, which the header has been checked to use.
quint16 halfWord(const QByteArray& header, int offset)
{
    quint16 value;
    // Copying avoids a misaligned or aliased read. The caller must have checked that two bytes
    // exist at the offset.
    std::memcpy(&value, header.constData() + offset, sizeof value);
    return value;
}

// Owns one open descriptor, so each early return in makeExecutable() closes it. Copying is deleted
// because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool ApplicationImage::acceptableName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    for (const char* kept : kKeptFiles) {
        const QLatin1String keptName(kept);
        if (name == keptName)
            return false;
        if (name.startsWith(keptName)) {
            // An equal name has already returned, so the name is longer here and the index is in
            // range. For "config.txt", the name "config.txt_1" is refused, while "config.txt2"
            // passes this entry.
            const QChar next = name.at(keptName.size());
            if (next == QLatin1Char('_') || next == QLatin1Char('.'))
                return false;
        }
    }
    return true;
}

bool ApplicationImage::isExecutableForThisMachine(const QByteArray& header)
{
    // These let the Elf64 offsets below serve 32-bit headers too.
    static_assert(offsetof(Elf32_Ehdr, e_type) == offsetof(Elf64_Ehdr, e_type), "e_type");
    static_assert(offsetof(Elf32_Ehdr, e_machine) == offsetof(Elf64_Ehdr, e_machine),
                  "e_machine");
    // A shorter header is refused first, which keeps the byte and half-word reads below in range.
    const int needed = kClass == ELFCLASS64 ? int(sizeof(Elf64_Ehdr)) : int(sizeof(Elf32_Ehdr));
    if (header.size() < needed || !header.startsWith(QByteArray(ELFMAG, SELFMAG)))
        return false;
    if (quint8(header.at(EI_CLASS)) != kClass || quint8(header.at(EI_DATA)) != kByteOrder
        || quint8(header.at(EI_VERSION)) != EV_CURRENT)
        return false;
    const quint16 type = halfWord(header, offsetof(Elf64_Ehdr, e_type));
    // Position-independent executables are ET_DYN.
    return (type == ET_EXEC || type == ET_DYN)
        && halfWord(header, offsetof(Elf64_Ehdr, e_machine)) == kMachine;
}

bool ApplicationImage::makeExecutable(const QString& path, QString* why)
{
    // O_NONBLOCK: a fifo under that name must not hold the event loop.
    Descriptor fd(::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Asks the open descriptor, not the path, so the answer is about the very file that gets the
    // new mode.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = QStringLiteral("not a regular file");
        return false;
    }
    // A second name could be one of our own files, whose name alone was checked.
    if (st.st_nlink != 1) {
        *why = QStringLiteral("the file has more than one name");
        return false;
    }
    QByteArray header(int(sizeof(Elf64_Ehdr)), '\0');
    const ssize_t got = ::pread(fd.get(), header.data(), size_t(header.size()), 0);
    // Cuts the buffer to what was read, so the zero padding never counts as header bytes. A read
    // error leaves it empty, which the header test refuses.
    header.truncate(got < 0 ? 0 : int(got));
    if (!isExecutableForThisMachine(header)) {
        *why = QStringLiteral("not an executable for this machine");
        return false;
    }
    // Comes last, so a refused file keeps its mode. 0755 replaces the whole mode, which also
    // clears any set-user-ID or set-group-ID bit.
    if (::fchmod(fd.get(), 0755) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
