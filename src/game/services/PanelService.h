#pragma once

#include "services/PanelEntry.h"

// An entry provider of one category panel. Each call builds a fresh list: icons are copied
// from the sheet anew and nothing is kept between calls, so two calls give two independent
// lists. A provider shows nothing itself.
class PanelService {
  public:
    virtual ~PanelService() = default;
    virtual PanelList serviceData() const = 0;

  protected:
    // Whether entry 0 is the no-item entry (the grey cross standing for the "Empty" item).
    enum class Lead { Nothing, NoItemEntry };
    // Whether the icons are drawn through the fur colour current when the list is built.
    enum class Tint { OwnColours, FurColour };
    // Whether an entry carries the collection index as its value (backgrounds carry none).
    enum class Value { ItemIndex, None };

    struct Category {
        const char* group;
        // The icon family in the icons sheet ("icon_ear").
        const char* iconPrefix;
        // The family whose size gives the number of choices: the item family the values
        // index into, so a list and its collection always agree.
        const char* sizeFamily;
        Lead lead;
        Tint tint;
        Value value = Value::ItemIndex;
    };

    // The list of an icon category: the no-item entry first where there is one, then one
    // entry per icon region, numbered on from it.
    static PanelList iconList(const Category& category);
};
