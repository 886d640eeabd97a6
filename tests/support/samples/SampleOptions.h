// Option classes shared by the tests and the benchmarks: every persisted kind, a nested
// object, a typed list, a schema.
#pragma once

#include "options/ZintOptions.h"

namespace quorvel::test {

using namespace quorvel::options;

class TSampleFont : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString FontName MEMBER FontName)
    Q_PROPERTY(int Size MEMBER Size)
public:
    Q_INVOKABLE TSampleFont() = default;
    QString FontName;
    int Size = 0;

protected:
    void SetDefaults() override
    {
        FontName = QStringLiteral("Arial");
        Size = 8;
    }
};

class TSampleFontList : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TSampleFontList() { SetItemClass(&TSampleFont::staticMetaObject); }
};

class TSampleOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(uint Color MEMBER Color)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(TSampleAlign Align MEMBER Align)
    Q_PROPERTY(quorvel::test::TSampleOptions::TSampleDays Days MEMBER Days)
    Q_PROPERTY(char Letter MEMBER Letter)
    Q_PROPERTY(short Small MEMBER Small)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(TSampleFont *Font MEMBER Font)
    Q_PROPERTY(TSampleFontList *Fonts MEMBER Fonts)
    Q_PROPERTY(QObject *Helper MEMBER Helper)  // not an option class: never created or saved
public:
    enum TSampleAlign { saLeft, saCenter, saRight };
    Q_ENUM(TSampleAlign)
    enum TSampleDay {
        sdMonday = 1 << 0, sdTuesday = 1 << 1, sdWednesday = 1 << 2, sdThursday = 1 << 3,
        sdFriday = 1 << 4, sdSaturday = 1 << 5, sdSunday = 1 << 6,
    };
    Q_DECLARE_FLAGS(TSampleDays, TSampleDay)
    Q_FLAG(TSampleDays)

    Q_INVOKABLE TSampleOptions() = default;

    int Width = 0;
    uint Color = 0;
    bool Visible = false;
    TSampleAlign Align = saLeft;
    TSampleDays Days;
    char Letter = 0;
    short Small = 0;
    double Ratio = 0;
    QString Caption;
    qint64 Big = 0;
    TSampleFont *Font = nullptr;
    TSampleFontList *Fonts = nullptr;
    QObject *Helper = nullptr;

protected:
    void SetDefaults() override
    {
        Width = 100;
        Color = 0xFF000000u;
        Visible = true;
        Align = saCenter;
        Days = sdMonday;
        Letter = 'q';
        Small = -5;
        Ratio = 1.5;
        Caption = QStringLiteral("Clock");
        Big = 7;
        Font->Size = 10;  // overrides the nested object's own default
    }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSampleOptions::TSampleDays)

// A descendant: adds one property; instances may be the source of a TSampleOptions copy.
class TSampleOptionsEx : public TSampleOptions {
    Q_OBJECT
    Q_PROPERTY(int Extra MEMBER Extra)
public:
    Q_INVOKABLE TSampleOptionsEx() = default;
    int Extra = 0;

protected:
    void SetDefaults() override
    {
        TSampleOptions::SetDefaults();
        Extra = 9;
    }
};

// Forgot the Q_INVOKABLE constructor: creating it must say so.
class TNoConstructorOptions : public TZintOptions {
    Q_OBJECT
public:
    TNoConstructorOptions() = default;
};

class TSampleSchema : public TOptionsSchema {
    Q_OBJECT
public:
    Q_INVOKABLE TSampleSchema() : TOptionsSchema(&TSampleOptions::staticMetaObject) {}
};

} // namespace quorvel::test
