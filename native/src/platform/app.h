#pragma once

#include "platform/file_system.h"
#include "platform/managed_state.h"
#include "platform/paths.h"
#include "platform/url_opener.h"

namespace quillnest::platform {

// The running application as the core sees it: the system services it may call and the
// shell's managed state. The shell (or a test) owns it for the life of the process.
class App {
 public:
  virtual ~App() = default;
  virtual const PathService& paths() const = 0;
  virtual const UrlOpener& url_opener() const = 0;
  virtual const FileSystem& files() const = 0;
  virtual ManagedState& state() = 0;
};

}  // namespace quillnest::platform
