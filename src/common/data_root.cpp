/*
 * Maps paths written as "C:\VAD\..." to files under one data directory and reads them. The
 * directory comes from --data, else VAD_ROOT, else a per-user folder when it exists, else the
 * bundled sample, and each choice carries a one-line description. forEachComponent checks the
 * prefix, splits on either slash, refuses "..", drops empty and "." parts, and converts non-ASCII
 * parts from Windows-1252. relativeComponents, exactFileName and locate all build on it. readFile
 * opens the exact-case name first and falls back to locate's case-insensitive walk only when that
 * open fails.
 */
#include "common/data_root.h"

#include "common/errors.h"
#include "common/text_codec.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atpl {
namespace fs = std::filesystem;

namespace {

// Compared by startsWithRoot without regard to letter case and with either slash accepted where a
// backslash is written.
constexpr std::string_view kRootPrefix = "C:\\VAD\\";

bool startsWithRoot(std::string_view path) {
    if (path.size() < kRootPrefix.size()) {
        return false;
    }
    // Each of the first seven characters must match: "c:/vad/x" passes, while "C:\VADX" fails at
    // the seventh character, where 'X' stands against a backslash.
    for (std::size_t i = 0; i < kRootPrefix.size(); ++i) {
        const char a = path[i];
        const char b = kRootPrefix[i];
        const bool separator = (a == '\\' || a == '/') && b == '\\';
        // Setting bit 0x20 equates upper and lower case, but only when the prefix character is a
        // letter; otherwise '|' would pass for a backslash and byte 0x1A for ':'.
        const bool sameLetter =
            (a | 0x20) == (b | 0x20) && ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
        if (a != b && !separator && !sameLetter) {
            return false;
        }
    }
    return true;
}

// Closes the descriptor on every way out of readFile, including each throw after the open.
struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    int fd;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { ::close(fd); }
};

// The error_code form reports an unreadable path as absent instead of throwing.
bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The entry of dir whose name equals name without regard to case.
std::optional<fs::path> findWithoutCase(const fs::path& dir, const std::string& name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    std::error_code ec;
    // A folder that cannot be listed yields no match.
    fs::directory_iterator it(dir, ec);
    if (ec) {
        return std::nullopt;
    }
    std::optional<fs::path> best;
    for (const auto& entry : it) {
        const std::string candidate = entry.path().filename().string();
        const QString text =
            QString::fromUtf8(candidate.data(), static_cast<qsizetype>(candidate.size()));
        if (text.compare(wanted, Qt::CaseInsensitive) == 0) {
            // Several spellings may exist; take the first by name so the choice is stable.
            if (!best || entry.path().filename() < best->filename()) {
                best = entry.path();
            }
        }
    }
    return best;
}

} // namespace

DataRoot::DataRoot(fs::path directory, std::string description)
    : directory_(std::move(directory)), description_(std::move(description)) {
    // An empty description is replaced by "Data: " followed by the directory.
    if (description_.empty()) {
        description_ = "Data: " + directory_.string();
    }
}

// Only builds the location; whether it exists is checked by fromEnvironment.
fs::path DataRoot::userTreeLocation() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return fs::path(base.toStdString()) / "atpl-practice" / "VAD";
}

DataRoot DataRoot::fromEnvironment(const fs::path& bundledSample) {
    // An empty VAD_ROOT counts as unset.
    if (const char* env = std::getenv("VAD_ROOT"); env != nullptr && *env != '\0') {
        return DataRoot(fs::path(env), std::string("Question banks from VAD_ROOT: ") + env);
    }
    const fs::path user = userTreeLocation();
    // An error while checking the per-user tree also falls through to the sample tree.
    if (pathExists(user)) {
        return DataRoot(user, "Your question banks: " + user.string());
    }
    return DataRoot(bundledSample, "Sample question banks: " + bundledSample.string());
}

DataRoot DataRoot::select(const std::optional<fs::path>& named, const fs::path& bundledSample) {
    if (named) {
        std::error_code ec;
        // If the path cannot be made absolute, it is used as given.
        fs::path directory = fs::absolute(*named, ec);
        if (ec) {
            directory = *named;
        }
        return DataRoot(directory, "Question banks from --data: " + directory.string());
    }
    return fromEnvironment(bundledSample);
}

namespace {

// Calls take(name) for every component below the root, as a UTF-8 file name;
// false when the path does not lie under the root.
template <typename Take> bool forEachComponent(std::string_view path, Take&& take) {
    if (!startsWithRoot(path)) {
        return false;
    }
    path.remove_prefix(kRootPrefix.size());
    std::size_t start = 0;
    // The test uses <= so that the part after the last separator is read: "C:/VAD/A//B/" splits
    // into "A", "", "B" and "", and take is called for "A" and "B" only.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        // A ".." anywhere refuses the whole path, so no component can step above the root; a NUL
        // would cut the name short when it is opened.
        if (part == ".." || part.find('\0') != std::string_view::npos) {
            return false;
        }
        if (!part.empty() && part != ".") {
            const bool ascii = std::all_of(part.begin(), part.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            if (ascii) {
                take(part);
            } else {
                // The converted text is a temporary that lives only until the end of this call, so
                // take must copy it, as both callers do.
                take(std::string_view(fromWindows1252(part).toStdString()));
            }
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<std::vector<std::string>> DataRoot::relativeComponents(std::string_view path) {
    std::vector<std::string> components;
    if (!forEachComponent(path, [&](std::string_view c) { components.emplace_back(c); })) {
        return std::nullopt;
    }
    return components;
}

// Joins the components onto the directory with '/' and keeps their case: with directory "/d",
// "C:\VAD\TestSets\Primary.txt" gives "/d/TestSets/Primary.txt".
std::optional<std::string> DataRoot::exactFileName(std::string_view path) const {
    std::string result = directory_.native();
    const bool inside = forEachComponent(path, [&](std::string_view c) {
        if (!result.empty() && result.back() != '/') {
            result.push_back('/');
        }
        result.append(c);
    });
    if (!inside) {
        return std::nullopt;
    }
    return result;
}

std::optional<fs::path> DataRoot::mapExact(std::string_view path) const {
    if (auto name = exactFileName(path)) {
        return fs::path(std::move(*name));
    }
    return std::nullopt;
}

std::optional<fs::path> DataRoot::locate(std::string_view path) const {
    const auto components = relativeComponents(path);
    if (!components) {
        return std::nullopt;
    }
    fs::path current = directory_;
    for (const auto& c : *components) {
        // The exact name is tried first; only when it is absent is the current folder listed for a
        // match without regard to case, so the result may be spelled differently from the path.
        fs::path next = current / c;
        if (!pathExists(next)) {
            auto found = findWithoutCase(current, c);
            if (!found) {
                return std::nullopt;
            }
            next = std::move(*found);
        }
        current = std::move(next);
    }
    return current;
}

std::string DataRoot::readFile(std::string_view path, std::size_t maxBytes) const {
    // Most paths are spelled with their exact case, and a test reads thousands
    // of files: try the exact name before looking for it without regard to case.
    // Opening does not wait, so that a pipe or device in the tree cannot hang
    // the program; only regular files are read.
    const auto exact = exactFileName(path);
    if (!exact) {
        throw DataError("file not found: " + std::string(path));
    }
    // O_CLOEXEC keeps the descriptor out of any child process.
    int fd = ::open(exact->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Any failed open, not just a missing file, leads to the case-insensitive search.
    if (fd < 0) {
        const auto located = locate(path);
        if (located) {
            fd = ::open(located->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        }
        if (fd < 0) {
            throw DataError("file not found: " + std::string(path));
        }
    }
    const FileCloser closer{fd};
    struct stat info {};
    // The type is checked on the descriptor actually opened; a folder, pipe or device is reported
    // as a missing file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw DataError("file not found: " + std::string(path));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        throw DataError("file cannot be read: " + std::string(path));
    }
    // The buffer is sized from fstat, so bytes added after that call are not read.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw DataError("file cannot be read: " + std::string(path));
        }
        if (n == 0) {
            break; // the file shrank while it was read
        }
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace atpl
