#pragma once
#include "shell_state.hpp"

#include <functional>
#include <string>

namespace kestrix::gtk {

// A label PDF fetched into a private folder of its own; the folder goes when the value does.
class LabelFile {
public:
    LabelFile(std::string folder, std::string path) : folder_(std::move(folder)), path_(std::move(path)) {}
    LabelFile(LabelFile&& other) noexcept : folder_(std::move(other.folder_)), path_(std::move(other.path_)) {
        other.folder_.clear();
    }
    LabelFile& operator=(LabelFile&&) = delete;
    ~LabelFile();
    const std::string& path() const { return path_; }

private:
    std::string folder_, path_;
};

// Fetches `url` (the service's label address) through the desk's own web context: a hidden
// view with scripts off, so the compiled-in certificate pinning and the desk certificate apply
// exactly as they do to the page's own requests. The view goes nowhere else: any other address,
// a redirect included, is refused. `done` is called once, from the main loop, with the file or
// with a message a person can act on.
void fetch_label(ShellBuilder::Native& shell, const std::string& url, std::function<void(Result<LabelFile>)> done);

} // namespace kestrix::gtk
