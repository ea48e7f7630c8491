// commit.cpp - the all-or-nothing commit of a run's outputs (commit.h).
#include "commit.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "input/text.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

// The test seam: the rename that fails, counted down (0: none), and
// whether the ones after it fail too.
int g_failRename = 0;
bool g_failAfter = false;

void Rename(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    if (g_failRename > 1) {
        --g_failRename;
    } else if (g_failRename == 1) {
        if (!g_failAfter) g_failRename = 0;
        ec = std::make_error_code(std::errc::io_error);
        return;
    }
    fs::rename(from, to, ec);
}

// Why the name in dir cannot be replaced; "" when it can (absent or a
// regular file this process may move).
std::string CannotReplace(const fs::path& dir, const std::string& name)
{
    const fs::path path = dir / name;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return std::string();
    if (ec) return ec.message();
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return "a folder is there (the run replaces regular files only)";
    case fs::file_type::symlink:
        return "a link is there (the run replaces regular files only)";
    default:
        return "something other than a regular file is there (the run replaces regular files only)";
    }
#if !defined(_WIN32)
    // In a folder with the sticky bit only the owner of a file (or of the
    // folder) may move it.
    struct stat folder {};
    struct stat file {};
    const uid_t me = geteuid();
    if (me != 0 && stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me &&
        lstat(path.c_str(), &file) == 0 && file.st_uid != me)
        return "it belongs to another user, in a folder where only a file's owner may replace it";
#endif
    return std::string();
}

struct Move {
    fs::path from, to;
};

// Undoes the moves, the last first.  False when one could not be undone;
// where its file is kept goes to error.
bool Undo(const std::vector<Move>& moves, std::string& error)
{
    bool ok = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        std::error_code ec;
        Rename(it->to, it->from, ec);
        if (ec) {
            error += "; " + PathExcerpt(it->from.string()) + " could not be put back (" + ec.message() +
                     "): it is kept as " + PathExcerpt(it->to.string());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

CommitResult CommitOutputs(const std::string& dir, const std::string& staging, const std::vector<std::string>& in,
                           const std::vector<std::string>& gone, std::string& error)
{
    const fs::path out(dir);
    const fs::path replaced = fs::path(staging) / kReplacedFolder;
    std::vector<std::string> touched = in;
    touched.insert(touched.end(), gone.begin(), gone.end());
    for (const std::string& name : touched) {
        const std::string why = CannotReplace(out, name);
        if (!why.empty()) {
            error = "cannot replace " + PathExcerpt((out / name).string()) + ": " + why;
            return CommitResult::kUndone;
        }
    }
    std::error_code ec;
    fs::create_directory(replaced, ec);
    if (ec) {
        error = "cannot write in " + PathExcerpt(staging) + ": " + ec.message();
        return CommitResult::kUndone;
    }
    std::vector<Move> moves;
    auto fail = [&](const std::string& name, const std::error_code& why) {
        error =
            "cannot replace " + PathExcerpt((out / name).string()) + ": " + why.message() + "; no output was replaced";
        return Undo(moves, error) ? CommitResult::kUndone : CommitResult::kStuck;
    };
    for (const std::string& name : touched) {
        const Move m{out / name, replaced / name};
        if (fs::symlink_status(m.from, ec).type() == fs::file_type::not_found) continue;
        Rename(m.from, m.to, ec);
        if (ec) return fail(name, ec);
        moves.push_back(m);
    }
    for (const std::string& name : in) {
        const Move m{fs::path(staging) / name, out / name};
        Rename(m.from, m.to, ec);
        if (ec) return fail(name, ec);
        moves.push_back(m);
    }
    return CommitResult::kDone;
}

void FailNthCommitRename(int n, bool andAfter)
{
    g_failRename = n;
    g_failAfter = andAfter;
}

}  // namespace vhost
