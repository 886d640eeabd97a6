// The zone abbreviations shown by the "z" element, by zone key name.
#include "core/ZoneAbbreviations.h"

#include <array>

namespace quorvel::core {

namespace {
// The cells are views that own no text. They must point at literals, as those below do, because
// FindZoneAbbreviation hands them out and they have to stay valid for the whole run.
struct Row {
    // The cells of each row follow this order: Tokyo's row gives the key, then JST, then an empty
    // daylight name. All three have one type, so two swapped cells would still compile.
    QStringView key, standard, daylight;
};
// "?" cells are shown as they stand; an empty cell shows "n/a".
constexpr Row kRows[] = {
    {u"Afghanistan Standard Time", u"AFT", u""},
    {u"Alaskan Standard Time", u"AKST", u"AKDT"},
    {u"Arab Standard Time", u"AST", u""},
    {u"Arabian Standard Time", u"GST", u""},
    {u"Arabic Standard Time", u"AST", u"ADT"},
    {u"Atlantic Standard Time", u"AST", u"ADT"},
    {u"AUS Central Standard Time", u"ACST", u""},
    {u"AUS Eastern Standard Time", u"AEST", u"AEDT"},
    {u"Azores Standard Time", u"AZOT", u"AZOST"},
    {u"Canada Central Standard Time", u"CST", u""},
    {u"Cape Verde Standard Time", u"CVT", u""},
    {u"Caucasus Standard Time", u"?", u"?"},
    {u"Cen. Australia Standard Time", u"ACST", u"ACDT"},
    {u"Central America Standard Time", u"CST", u""},
    {u"Central Asia Standard Time", u"?", u"?"},
    {u"Central Europe Standard Time", u"CET", u"CEST"},
    {u"Central European Standard Time", u"CET", u"CEST"},
    {u"Central Pacific Standard Time", u"?", u"?"},
    {u"Central Standard Time", u"CST", u"CDT"},
    {u"China Standard Time", u"CST", u""},
    {u"Dateline Standard Time", u"IDLW", u""},
    {u"E. Africa Standard Time", u"EAT", u""},
    {u"E. Australia Standard Time", u"AEST", u""},
    {u"E. Europe Standard Time", u"EET", u"EEST"},
    {u"E. South America Standard Time", u"BRT", u"BRST"},
    {u"Eastern Standard Time", u"EST", u"EDT"},
    {u"Egypt Standard Time", u"EET", u"EEST"},
    {u"Ekaterinburg Standard Time", u"YEKT", u"YEKST"},
    {u"Fiji Standard Time", u"FJT", u""},
    {u"FLE Standard Time", u"EET", u"EEST"},
    {u"GMT Standard Time", u"GMT", u"IST"},
    {u"Greenland Standard Time", u"WGT", u"WGST"},
    {u"Greenwich Standard Time", u"GMT", u""},
    {u"GTB Standard Time", u"EET", u"EEST"},
    {u"Hawaiian Standard Time", u"HST", u""},
    {u"India Standard Time", u"IST", u""},
    {u"Iran Standard Time", u"IRST", u"IRDT"},
    {u"Israel Standard Time", u"IST", u"IDT"},
    {u"Korea Standard Time", u"KST", u""},
    {u"Mexico Standard Time", u"CST", u"CDT"},
    {u"Mexico Standard Time 2", u"MST", u"MDT"},
    {u"Mid-Atlantic Standard Time", u"?", u"?"},
    {u"Mountain Standard Time", u"MST", u"MDT"},
    {u"Myanmar Standard Time", u"MMT", u""},
    {u"N. Central Asia Standard Time", u"?", u"?"},
    {u"Nepal Standard Time", u"NPT", u""},
    {u"New Zealand Standard Time", u"NZST", u"NZDT"},
    {u"Newfoundland Standard Time", u"NST", u"NDT"},
    {u"North Asia East Standard Time", u"?", u"?"},
    {u"North Asia Standard Time", u"KRAT", u"KRAST"},
    {u"Pacific SA Standard Time", u"CLT", u"CLST"},
    {u"Pacific Standard Time", u"PST", u"PDT"},
    {u"Romance Standard Time", u"CET", u"CEST"},
    {u"Russian Standard Time", u"MSK", u"MSD"},
    {u"SA Eastern Standard Time", u"ART", u""},
    {u"SA Pacific Standard Time", u"?", u"?"},
    {u"SA Western Standard Time", u"?", u"?"},
    {u"Samoa Standard Time", u"SST", u""},
    {u"SE Asia Standard Time", u"?", u"?"},
    {u"Singapore Standard Time", u"?", u"?"},
    {u"South Africa Standard Time", u"CAT", u""},
    {u"Sri Lanka Standard Time", u"LKT", u""},
    {u"Taipei Standard Time", u"CST", u""},
    {u"Tasmania Standard Time", u"AEST", u"AEDT"},
    {u"Tokyo Standard Time", u"JST", u""},
    {u"Tonga Standard Time", u"TOT", u""},
    {u"US Eastern Standard Time", u"EST", u""},
    {u"US Mountain Standard Time", u"MST", u""},
    {u"Vladivostok Standard Time", u"VLAT", u"VLAST"},
    {u"W. Australia Standard Time", u"AWST", u""},
    {u"W. Central Africa Standard Time", u"WAT", u""},
    {u"W. Europe Standard Time", u"CET", u"CEST"},
    {u"West Asia Standard Time", u"?", u"?"},
    {u"West Pacific Standard Time", u"?", u""},
    {u"Yakutsk Standard Time", u"YAKT", u"YAKST"},
};
// Adding or removing a row stops the build until this count is changed too. It guards only the
// number of rows: a misspelt or repeated key still compiles.
static_assert(std::size(kRows) == 75);
} // namespace

// The whole key decides, so "Mexico Standard Time" gives CST and CDT while "Mexico Standard Time
// 2" gives MST and MDT. The result views the table's literals and nothing of keyName, so it may
// outlive the key passed in.
std::optional<ZoneAbbreviation> FindZoneAbbreviation(const QString &keyName)
{
    // A plain walk needs no row order, and the rows are not in code-unit order: "Atlantic" stands
    // before "AUS", though "U" sorts before "t". A binary search with the default comparison could
    // therefore miss keys. If a key stood twice, the first row would win.
    for (const Row &r : kRows)
        if (r.key == keyName)
            return ZoneAbbreviation{r.standard, r.daylight};
    // No value is not the same as an empty cell: "UTC" has no row and gives nothing, while "India
    // Standard Time" gives IST with an empty daylight name.
    return std::nullopt;
}

} // namespace quorvel::core
