#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/layout/Timeline.h"

namespace engine {

// Builds node trees from our layout files (JSON under assets/layouts/, see docs/layout-format.md).
// The game names layouts by the names in its code: "Layer_alert.csb" is "layouts/Layer_alert.json",
// "Lantern_common_asetts/item_quantity.csb" is "layouts/Lantern_common_asetts/item_quantity.json".
// A bad file gives null and one log line naming the file and the member at fault.
class LayoutLoader {
  public:
    static std::string layoutFileFor(std::string_view name);

    static RefPtr<Node> createNode(std::string_view name);
    // The file's timeline, not yet running: run it on the node createNode returned.
    static RefPtr<Timeline> createTimeline(std::string_view name);

    static RefPtr<Node> createNodeFromText(std::string_view json, std::string_view sourceName);
    static std::shared_ptr<const TimelineData> timelineFromText(std::string_view json,
                                                                std::string_view sourceName);

    // Every layout file under a folder (relative names, "closeButton.json"), for checks and previews.
    static std::vector<std::string> listLayouts(const std::string& folder);
};

}  // namespace engine
