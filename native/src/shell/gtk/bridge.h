#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "commands/call.h"
#include "shell/gtk/reply_channel.h"

namespace quillnest::shell::gtk {

using CallHandler = std::function<void(commands::Call)>;

// Installs the page's bridge on `manager`: the script defining window.quillnestBridge (top
// frame, document start) and the message handler that turns each post into one Call for
// `handler`. The handler's name is made afresh and told to that script only, so no sub-frame
// can post to it. Answers may come from any thread; they are handed back to the page on the main
// thread. `handler` must outlive the manager.
void install_bridge(WebKitUserContentManager* manager, const CallHandler& handler,
                    std::shared_ptr<ReplyChannel> replies);

}  // namespace quillnest::shell::gtk
