#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"

// The desktop store's purchase sheet, drawn over whatever scene runs, as a phone's store shows its own
// sheet over the game: the product, its price, "購入する" and "キャンセル". The person's answer is the
// purchase's outcome. A sheet whose scene goes away unanswered counts as cancelled, so the store never
// waits for ever.
class DesktopPurchaseDialog : public DesktopPurchaseConfirmation {
  public:
    static constexpr const char* kNodeName = "DesktopPurchaseDialog";

    DesktopPurchaseDialog();
    ~DesktopPurchaseDialog() override;
    DesktopPurchaseDialog(const DesktopPurchaseDialog&) = delete;
    DesktopPurchaseDialog& operator=(const DesktopPurchaseDialog&) = delete;

    void confirm(const ConsumableItem& item, std::function<void(DesktopPurchaseOutcome)> done) override;

    // The buttons' work.
    void answer(DesktopPurchaseOutcome outcome);
    bool isShown() const { return static_cast<bool>(done_); }

  private:
    engine::RefPtr<engine::Node> build(const ConsumableItem& item);
    void watch(float dt);
    void dismiss();

    engine::TargetId watchTarget_;
    bool watching_ = false;
    engine::RefPtr<engine::Node> sheet_;
    std::function<void(DesktopPurchaseOutcome)> done_;
};
