#include "services/PanelService.h"

#include "classes/Globals.h"
#include "classes/Images.h"

PanelList PanelService::iconList(const Category& category) {
    const bool noItem = category.lead == Lead::NoItemEntry;
    const int icons = Images::familySize(category.sizeFamily);
    // One matrix for the whole list, shared by its entries: the list keeps the colour it was
    // built in even when the fur colour changes later.
    const auto fur = category.tint == Tint::FurColour
                         ? std::make_shared<const ui::ColorMatrix>(Globals::COLOR_FILTERS.get())
                         : nullptr;

    PanelList list;
    list.reserve(std::size_t(icons + (noItem ? 1 : 0)));
    auto append = [&](PanelPicture picture) {
        PanelEntry entry;
        entry.index = int(list.size());
        entry.group = category.group;
        entry.imgsource = std::move(picture);
        entry.filters = fur ? fur : std::make_shared<const ui::ColorMatrix>();
        if (category.value == Value::ItemIndex) entry.val = entry.index;
        list.push_back(std::move(entry));
    };
    if (noItem) append({Images::picture("greyX"), {}, false, "greyX"});
    for (int i = 0; i < icons; ++i) {
        std::string region = Images::regionName(category.iconPrefix, i);
        ui::BitmapPtr detail = fur ? Images::copyDetail(region) : nullptr;
        append({Images::copy(region), {}, false, std::move(region), std::move(detail)});
    }
    return list;
}
