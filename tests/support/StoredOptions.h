// Option objects as the registry holds them, for tests that set up what an earlier run left
// and check what the code under test stored.
#pragma once

#include "options/ZintOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorvel::test {

// A fresh object of T loaded from key below HKEY_CURRENT_USER.
template <class T>
std::unique_ptr<T> storedOptions(const QString &key)
{
    auto options = options::TZintOptions::CreateAt<T>(options::HKEY_CURRENT_USER, key);
    options->Load();
    return options;
}

// Loads T from key, edits it and saves it back.
template <class T>
void storeOptions(const QString &key, const std::function<void(T &)> &edit)
{
    auto options = storedOptions<T>(key);
    edit(*options);
    const options::SaveResult saved = options->Save();
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.message);
}

} // namespace quorvel::test
