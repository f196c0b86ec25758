#pragma once

#include "platform/app.h"
#include "platform/linux/gio_url_opener.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/xdg_paths.h"

namespace quillnest::platform::linuxos {

// The application services that need no display, added to `Base` (App or one of its
// extensions): what the harness runs on, and what the window shell builds on.
template <class Base = App>
class LinuxServices : public Base {
 public:
  const PathService& paths() const override { return paths_; }
  const UrlOpener& url_opener() const override { return urls_; }
  const FileSystem& files() const override { return files_; }
  ManagedState& state() override { return state_; }

 private:
  XdgPaths paths_;
  GioUrlOpener urls_;
  PosixFileSystem files_;
  ManagedState state_;
};

using LinuxApp = LinuxServices<>;

}  // namespace quillnest::platform::linuxos
