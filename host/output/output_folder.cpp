// output_folder.cpp - the outputs of a run as one unit (output_folder.h).
#include "output_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define VHOST_GETPID _getpid
#else
#include <unistd.h>
#define VHOST_GETPID getpid
#endif

namespace vhost {

namespace fs = std::filesystem;

OutputFolder::~OutputFolder() { Discard(); }

bool OutputFolder::Open(std::string& error)
{
    std::error_code ec;
    if (!fs::exists(dir_, ec)) {
        fs::create_directories(dir_, ec);
        madeDir_ = !ec;
    }
    if (ec || !fs::is_directory(dir_, ec)) {
        error = "cannot make the output folder " + dir_ + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    const fs::path staging = fs::path(dir_) / (".vessel-host-staging-" + std::to_string(VHOST_GETPID()));
    fs::remove_all(staging, ec);  // left by an earlier process of the same id that was killed
    if (!fs::create_directory(staging, ec) || ec) {
        error = "cannot write in the output folder " + dir_ + ": " + ec.message();
        Discard();
        return false;
    }
    staging_ = staging.string();
    return true;
}

std::string OutputFolder::Path(const std::string& name)
{
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    return (fs::path(staging_) / name).string();
}

void OutputFolder::Withdraw(const std::string& name)
{
    if (std::find(withdrawn_.begin(), withdrawn_.end(), name) == withdrawn_.end()) withdrawn_.push_back(name);
}

bool OutputFolder::Commit(std::string& error)
{
    std::error_code ec;
    for (const std::string& name : withdrawn_) {
        const fs::path old = fs::path(dir_) / name;
        if (fs::exists(fs::path(staging_) / name, ec)) continue;  // written after all
        fs::remove(old, ec);
        if (ec) {
            error = "cannot remove " + old.string() + ": " + ec.message();
            Discard();
            return false;
        }
    }
    for (const std::string& name : names_) {
        const fs::path from = fs::path(staging_) / name;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, fs::path(dir_) / name, ec);
        if (ec) {
            error = "cannot replace " + (fs::path(dir_) / name).string() + ": " + ec.message();
            Discard();
            return false;
        }
    }
    madeDir_ = false;  // it holds the outputs now
    Discard();
    return true;
}

void OutputFolder::Discard()
{
    std::error_code ec;
    if (!staging_.empty()) fs::remove_all(staging_, ec);
    staging_.clear();
    names_.clear();
    withdrawn_.clear();
    if (madeDir_ && fs::is_empty(dir_, ec)) fs::remove(dir_, ec);
    madeDir_ = false;
}

}  // namespace vhost
