// A large schema whose every value carries one generation number, so that a load can
// tell a whole save from a mix of two.
#pragma once

#include "tests/support/samples/SampleOptions.h"

#include <optional>

namespace quorvel::test {

inline const QString kStressKey = QStringLiteral("Software\\Quorvel\\Stress\\");

inline void fillOptions(TSampleOptions &o, int gen, int items)
{
    o.Width = gen;
    o.Caption = QStringLiteral("generation %1").arg(gen);
    o.Font->Size = gen;
    o.Font->FontName = QStringLiteral("font %1").arg(gen);
    o.Fonts->Clear();
    for (int i = 0; i < items; ++i) {
        auto f = TZintOptions::Create<TSampleFont>();
        f->Size = gen;
        f->FontName = QStringLiteral("item %1").arg(gen);
        o.Fonts->Add(std::move(f));
    }
}

// presets named elements, then Current edited and left unsaved.
inline void fillSchema(TSampleSchema &s, int gen, int presets, int items = 5)
{
    s.Recreate();
    auto &cur = *s.CurrentAs<TSampleOptions>();
    for (int p = 0; p < presets; ++p) {
        fillOptions(cur, gen, items);
        cur.Ratio = p;
        s.SaveElement(QStringLiteral("Preset %1").arg(p));
    }
    s.MarkUnsaved();
    fillOptions(cur, gen, items);
}

inline bool carries(const TSampleOptions &o, int gen, int items)
{
    if (o.Width != gen || o.Caption != QStringLiteral("generation %1").arg(gen) || o.Font->Size != gen
        || o.Font->FontName != QStringLiteral("font %1").arg(gen) || o.Fonts->Count() != items)
        return false;
    for (int i = 0; i < items; ++i) {
        const auto *f = o.Fonts->ItemAs<TSampleFont>(i);
        if (f->Size != gen || f->FontName != QStringLiteral("item %1").arg(gen))
            return false;
    }
    return true;
}

// The generation that every value of the schema carries; nothing for a mix or a wrong shape.
inline std::optional<int> uniformGeneration(const TSampleSchema &s, int presets, int items = 5)
{
    const auto *cur = s.CurrentAs<TSampleOptions>();
    const int gen = cur->Width;
    if (!s.Unsaved() || !carries(*cur, gen, items) || s.Elements()->Count() != presets)
        return std::nullopt;
    for (int p = 0; p < presets; ++p)
        if (s.Elements()->GetName(p) != QStringLiteral("Preset %1").arg(p)
            || !carries(*s.Elements()->ItemAs<TSampleOptions>(p), gen, items))
            return std::nullopt;
    return gen;
}

} // namespace quorvel::test
