#include "options/EventSourceOptions.h"

namespace quorvel::options {

bool TEventSourceOptions::IsSubscription() const
{
    return Location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || Location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void TEventSourceOptions::SetDefaults()
{
    SourceName.clear();
    Location.clear();
    Color = int(0xFF1E6FD9u);  // a blue that reads on light and dark backgrounds
    Holidays = false;
    Enabled = true;
}

} // namespace quorvel::options
