#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A web view of our own. It does not render HTML: on the desktop it shows the address it holds and a
// close control. It keeps the contract screens rely on: loading reports page-finished on the next
// frame, navigations to the registered script scheme ("scheme://...") go to the script callback
// instead of loading, and scripts are accepted (and recorded) for the page.
class WebView : public Widget {
  public:
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;

    static RefPtr<WebView> create();
    bool init() override;

    void loadURL(const std::string& url);
    const std::string& getURL() const { return url_; }
    void reload() { loadURL(url_); }
    void setJavascriptInterfaceScheme(const std::string& scheme) { scheme_ = scheme; }
    void evaluateJS(const std::string& script) { scripts_.push_back(script); }
    const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }

    void setOnShouldStartLoading(ShouldStartCallback callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(UrlCallback callback) { didFinish_ = std::move(callback); }
    void setOnJSCallback(UrlCallback callback) { jsCallback_ = std::move(callback); }

    // What the page does when the player follows a link: a script-scheme URL is reported, anything else
    // is loaded unless the should-start callback refuses it.
    void navigate(const std::string& url);
    void setContentSize(const Size& size) override;

  private:
    void layoutChrome();
    void fitAddress();
    std::string url_;
    std::string scheme_;
    std::vector<std::string> scripts_;
    ShouldStartCallback shouldStart_;
    UrlCallback didFinish_;
    UrlCallback jsCallback_;
    RefPtr<LayerColor> page_;
    RefPtr<LayerColor> bar_;
    RefPtr<Label> address_;
    RefPtr<Label> host_;
    RefPtr<Label> close_;
    unsigned loadGeneration_ = 0;
};

}  // namespace engine::ui
