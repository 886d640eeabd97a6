// The item list of a text element or a tray clock layout: one default item (a nested option
// object) followed by the items of a list, all of one class. Entry 0 is the default item,
// entry k the list's item k - 1.
#pragma once

#include "options/ZintOptions.h"

namespace quorvel::preferences {

class ItemList {
public:
    ItemList(options::TZintOptions *defaultItem, options::TZintOptionsList *items)
        : m_default(defaultItem), m_items(items)
    {
    }

    int entryCount() const { return 1 + m_items->Count(); }
    options::TZintOptions *entry(int index) const;  // nullptr out of range

    // Each returns the entry to select afterwards, or -1 when nothing changed.
    int add();
    int clone(int index);          // a copy of the entry, appended
    // The default item's deletion promotes the first list item into it.
    int remove(int index);
    int move(int from, int to);   // exchanges two entries

private:
    void swapEntries(int a, int b);

    options::TZintOptions *m_default;
    options::TZintOptionsList *m_items;
};

} // namespace quorvel::preferences
