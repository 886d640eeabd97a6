// Editing a default item with its list: add, clone, delete with promotion, and moves.
#include "preferences/ItemList.h"

namespace quorvel::preferences {

using options::TZintOptions;

TZintOptions *ItemList::entry(int index) const
{
    if (index == 0)
        return m_default;
    return m_items->Items(index - 1);
}

int ItemList::add()
{
    return m_items->Add(m_items->CreateItem()) + 1;
}

int ItemList::clone(int index)
{
    const TZintOptions *source = entry(index);
    if (!source)
        return -1;
    std::unique_ptr<TZintOptions> copy = m_items->CreateItem();
    copy->CopyFrom(*source);
    return m_items->Add(std::move(copy)) + 1;
}

int ItemList::remove(int index)
{
    if (m_items->Count() == 0 || !entry(index))
        return -1;
    if (index == 0) {
        swapEntries(0, 1);
        index = 1;
    }
    m_items->Delete(index - 1);
    return index - 1;
}

int ItemList::move(int from, int to)
{
    if (from == to || !entry(from) || !entry(to))
        return -1;
    swapEntries(from, to);
    return to;
}

void ItemList::swapEntries(int a, int b)
{
    // By value: the default item is a nested object whose place in its owner is fixed.
    TZintOptions *first = entry(a);
    TZintOptions *second = entry(b);
    const std::unique_ptr<TZintOptions> kept = first->CreateSame();
    kept->CopyFrom(*first);
    first->CopyFrom(*second);
    second->CopyFrom(*kept);
}

} // namespace quorvel::preferences
