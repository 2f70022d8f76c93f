#pragma once

#include "ui/Animation.h"
#include "ui/View.h"

#include <cstdint>

namespace ui {

// A ring of dots with a bright dot that goes round, driven by the scheduler's clock (one
// turn per second). It animates only while it is shown on a stage.
class BusyIndicator : public View {
  public:
    BusyIndicator(Scheduler& scheduler, std::string id = {}, float diameter = 40,
                  uint32_t rgb = 0x000000);
    ~BusyIndicator() override;

    float diameter() const { return diameter_; }
    void setDiameter(float d);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    // Which dot leads now (0..dots-1), from the clock.
    int leadingDot() const;
    static constexpr int kDots = 12;

  protected:
    Size measure() const override { return {diameter_, diameter_}; }
    void drawContent(Renderer& renderer, const DrawContext& context) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;

  private:
    class Spin : public Animation {
      public:
        Spin(Scheduler& s, BusyIndicator& owner);
        bool wantsFrames() const override;

      protected:
        void apply(float) override;

      private:
        BusyIndicator& owner_;
    };

    Scheduler& scheduler_;
    float diameter_;
    uint32_t color_;
    Spin spin_;
};

} // namespace ui
