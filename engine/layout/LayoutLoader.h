#pragma once

#include <functional>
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
    // Turns a text key of a layout ("textKey", "titleKey") into the text shown, at the moment the layout
    // is built: the game gives its table of words, so a layout built after a change of language reads
    // the new one. Without a resolver a key shows as itself.
    using TextResolver = std::function<std::string(std::string_view key)>;
    static void setTextResolver(TextResolver resolver);
    static std::string resolveText(std::string_view key);

    // Layouts of a language: "layouts/<folder>/X.json" is read instead of "layouts/X.json" where it
    // exists (a word drawn letter by letter has other nodes in another language). Empty: the game's own.
    static void setLanguageFolder(std::string folder);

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
