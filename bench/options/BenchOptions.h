// A preset of realistic shape: a dozen simple settings, two nested objects, a list of items.
#pragma once

#include "options/ZintOptions.h"

namespace quorvel::bench {

using namespace quorvel::options;

class TBenchFont : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString FontName MEMBER FontName)
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(bool Bold MEMBER Bold)
public:
    // Q_INVOKABLE puts the constructor in the meta-object, so QMetaObject::newInstance can create
    // the class without naming it in code.
    Q_INVOKABLE TBenchFont() = default;
    QString FontName;
    int Size = 0;
    int Color = 0;
    bool Bold = false;

protected:
    // Sets just the two fields whose defaults differ from their initialisers; Color stays 0 and
    // Bold stays false.
    void SetDefaults() override
    {
        FontName = QStringLiteral("DejaVu Sans");
        Size = 9;
    }
};

class TBenchItem : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString Format MEMBER Format)
    Q_PROPERTY(QString Zone MEMBER Zone)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Top MEMBER Top)
    Q_PROPERTY(double Scale MEMBER Scale)
    Q_PROPERTY(TBenchFont *Font MEMBER Font)
public:
    Q_INVOKABLE TBenchItem() = default;
    QString Format, Zone;
    int Left = 0, Top = 0;
    double Scale = 1;
    // Starts null and nothing in this class creates the font; the property exposes the pointer's
    // type to code that walks the meta-object.
    TBenchFont *Font = nullptr;
};

class TBenchItemList : public TZintOptionsList {
    Q_OBJECT
public:
    // The item type is handed over as a meta-object at run time, so the list class itself needs no
    // typed members.
    Q_INVOKABLE TBenchItemList() { SetItemClass(&TBenchItem::staticMetaObject); }
};

// Each setting is declared twice, as a property and as the public field behind it. A field added
// without its Q_PROPERTY compiles but stays invisible to code that goes through the meta-object.
class TBenchOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(int MarginLeft MEMBER MarginLeft)
    Q_PROPERTY(int MarginTop MEMBER MarginTop)
    Q_PROPERTY(int MarginRight MEMBER MarginRight)
    Q_PROPERTY(int MarginBottom MEMBER MarginBottom)
    Q_PROPERTY(bool Transparent MEMBER Transparent)
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
    Q_PROPERTY(double Opacity MEMBER Opacity)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Tooltip MEMBER Tooltip)
    Q_PROPERTY(TBenchStyle Style MEMBER Style)
    Q_PROPERTY(TBenchFont *Font MEMBER Font)
    Q_PROPERTY(TBenchFont *TitleFont MEMBER TitleFont)
    Q_PROPERTY(TBenchItemList *Items MEMBER Items)
public:
    // Q_ENUM has to follow the enum; it records the names, so bsPicture can be converted to 2 and
    // back through QMetaEnum.
    enum TBenchStyle { bsSolid, bsGradient, bsPicture };
    Q_ENUM(TBenchStyle)
    Q_INVOKABLE TBenchOptions() = default;
    int Width = 0, Height = 0, MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    bool Transparent = false, AutoSize = true;
    double Opacity = 1;
    QString Caption, Tooltip;
    TBenchStyle Style = bsSolid;
    TBenchFont *Font = nullptr;
    TBenchFont *TitleFont = nullptr;
    TBenchItemList *Items = nullptr;
};

class TBenchSchema : public TOptionsSchema {
    Q_OBJECT
public:
    // Ties the schema to its preset class by meta-object, as the item list does with its items.
    Q_INVOKABLE TBenchSchema() : TOptionsSchema(&TBenchOptions::staticMetaObject) {}
};

} // namespace quorvel::bench
