// Settings objects as stored, for the commands that show them (render, format --json).
// They read the store as it is: without a store the defaults are shown, since opening a
// missing one would make it.
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"
#include "platform/store/Registry.h"

#include <QString>
#include <memory>

namespace quorvel::cli {

// Loads object from the store, if there is one; error (when still empty) gets why it
// could not be read.
template <class Options>
void loadStored(Options &object, const QString &name, QString &error)
{
    if (!platform::Registry::currentIfExists())
        return;
    if (const options::LoadResult loaded = object.Load(); !loaded.ok() && error.isEmpty())
        error = QStringLiteral("cannot read the settings \"%1\": %2").arg(name, loaded.joined());
}

// A schema stored below the settings root (its working values are Current).
template <class Schema>
std::unique_ptr<Schema> loadSchema(const QString &name, QString &error)
{
    auto schema = options::TZintOptions::CreateAt<Schema>(options::HKEY_CURRENT_USER, options::SettingsKey(name));
    loadStored(*schema, name, error);
    return schema;
}

} // namespace quorvel::cli
