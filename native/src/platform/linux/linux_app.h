#pragma once

#include "platform/app.h"
#include "platform/linux/gio_url_opener.h"
#include "platform/linux/xdg_paths.h"

namespace quillnest::platform::linuxos {

// The application services that need no display: what the harness runs on, and what the
// window shell builds on.
class LinuxApp : public App {
 public:
  const PathService& paths() const override { return paths_; }
  const UrlOpener& url_opener() const override { return urls_; }
  ManagedState& state() override { return state_; }

 private:
  XdgPaths paths_;
  GioUrlOpener urls_;
  ManagedState state_;
};

}  // namespace quillnest::platform::linuxos
