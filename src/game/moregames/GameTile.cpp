#include "moregames/GameTile.h"

#include "ui/BusyIndicator.h"
#include "ui/Image.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kLabelFontSize = 14;
constexpr int kLabelLines = 2;

// The source pixels [begin, end) that one target pixel covers along one axis, with the
// share of the first and last one that lies inside.
struct Span {
    int first = 0, last = 0; // inclusive
    float firstShare = 1, lastShare = 1;
};

std::vector<Span> spans(int source, int target) {
    std::vector<Span> out(static_cast<std::size_t>(target));
    const double step = double(source) / target;
    for (int t = 0; t < target; ++t) {
        const double begin = t * step, end = std::min(double(source), (t + 1) * step);
        Span s;
        s.first = int(std::floor(begin));
        s.last = std::max(s.first, int(std::ceil(end)) - 1);
        if (s.first == s.last) {
            s.firstShare = s.lastShare = float(end - begin);
        } else {
            s.firstShare = float(s.first + 1 - begin);
            s.lastShare = float(end - s.last);
        }
        out[std::size_t(t)] = s;
    }
    return out;
}

float share(const Span& s, int i) {
    if (i == s.first) return s.firstShare;
    if (i == s.last) return s.lastShare;
    return 1;
}

} // namespace

GameTile::GameTile(std::string title, std::string link, std::string icon)
    : ui::Group("tile"), Title(std::move(title)), Link(std::move(link)), Icon(std::move(icon)) {
    setSize(kWidth, kHeight);
    // The whole tile takes the press, also before its children exist, and the handlers
    // see the tile itself rather than the icon or a label.
    setHitWhereEmpty(true);
    setMouseChildren(false);
}

void GameTile::build(ui::Scheduler& scheduler) {
    if (built_) return;
    built_ = true;
    state_ = IconState::Loading;

    loader_ = add<ui::BusyIndicator>(scheduler, "tileLoader", kLoaderSize, 0xFFFFFF);
    loader_->setPosition((kWidth - kLoaderSize) / 2, (kHeight - kLoaderSize) / 2);

    icon_ = add<ui::Image>("tileIcon");
    icon_->setSize(kIconSize, kIconSize);
    icon_->setSmoothing(true);

    // The shadow lies one pixel right of and below the white text.
    const auto label = [this](const char* id, uint32_t rgb) {
        auto* l = add<ui::Label>(id, Title);
        l->setStyleName("lblTxt");
        l->setFontSize(kLabelFontSize);
        l->setColor(rgb);
        l->setTextAlign(ui::TextAlign::Center);
        l->setMaxLines(kLabelLines);
        l->setWidth(kWidth);
        return l;
    };
    // The first line lies where a one-line title does, just under the icon; a second line
    // goes below it, never up over the icon.
    const auto firstLineTop = [](const ui::Label& l, float above) {
        const auto lines = std::max<std::size_t>(1, l.layoutLines().lines.size());
        return kHeight - above - l.height() / float(lines);
    };
    shadow_ = label("tileShadow", 0x000000);
    shadow_->setAlpha(0.5f);
    shadow_->setPosition(1, firstLineTop(*shadow_, 4));
    text_ = label("tileTitle", 0xFFFFFF);
    text_->setPosition(0, firstLineTop(*text_, 5));
}

void GameTile::unbuild() {
    if (!built_) return;
    built_ = false;
    state_ = IconState::Waiting;
    removeAllChildren();
    loader_ = nullptr;
    icon_ = nullptr;
    shadow_ = nullptr;
    text_ = nullptr;
}

void GameTile::showIcon(ui::BitmapPtr picture, std::string sourceName, IconState state) {
    if (!built_ || state_ != IconState::Loading) return;
    state_ = state;
    icon_->setBitmap(std::move(picture), std::move(sourceName));
    if (loader_) {
        removeChild(loader_);
        loader_ = nullptr;
    }
}

ui::BitmapPtr GameTile::fitIcon(const ui::BitmapPtr& picture, int size) {
    if (!picture || (picture->width() <= size && picture->height() <= size)) return picture;
    const int w = picture->width(), h = picture->height();
    const auto xs = spans(w, size), ys = spans(h, size);
    auto out = std::make_shared<ui::Bitmap>(size, size, ui::Bitmap::Kind::Transparent);
    const uint8_t* src = picture->data();
    uint8_t* dst = out->mutableData();
    for (int ty = 0; ty < size; ++ty) {
        const Span& sy = ys[std::size_t(ty)];
        for (int tx = 0; tx < size; ++tx) {
            const Span& sx = xs[std::size_t(tx)];
            // Colours are summed premultiplied by alpha, so a transparent pixel adds nothing.
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int y = sy.first; y <= sy.last; ++y) {
                const float wy = share(sy, y);
                const uint8_t* row = src + std::size_t(y) * std::size_t(w) * 4;
                for (int x = sx.first; x <= sx.last; ++x) {
                    const double weight = double(wy) * share(sx, x);
                    const uint8_t* p = row + std::size_t(x) * 4;
                    const double pa = p[3] * weight;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += pa;
                    area += weight;
                }
            }
            uint8_t* q = dst + (std::size_t(ty) * std::size_t(size) + std::size_t(tx)) * 4;
            if (a > 0) {
                q[0] = uint8_t(std::lround(std::clamp(r / a, 0.0, 255.0)));
                q[1] = uint8_t(std::lround(std::clamp(g / a, 0.0, 255.0)));
                q[2] = uint8_t(std::lround(std::clamp(b / a, 0.0, 255.0)));
                q[3] = uint8_t(std::lround(std::clamp(a / area, 0.0, 255.0)));
            } else {
                q[0] = q[1] = q[2] = q[3] = 0;
            }
        }
    }
    out->touch();
    return out;
}
