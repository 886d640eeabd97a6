// The tray clock layout options: fonts, text, backgrounds, borders, one clock, the whole
// layout with its presets, and what the hook library reports about the taskbar clock.
#pragma once

#include "options/ZintOptions.h"

namespace quorvel::options {

// Enumerations have int storage, so that a value outside the type (a hand-edited or
// imported setting) is still a defined value that the drawers map to a valid one.

// Every property write through the meta-object system (the settings pages, Assign) calls
// Changed; the classes connect their Edited signal to it with this.
template <class T> void ChangedOnEdit(T *options)
{
    QObject::connect(options, &T::Edited, options, [options] { options->Changed(); });
}

class TFontOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString TypefaceName MEMBER TypefaceName NOTIFY Edited)
    Q_PROPERTY(ushort FontSize MEMBER FontSize NOTIFY Edited)
    Q_PROPERTY(bool Bold MEMBER Bold NOTIFY Edited)
    Q_PROPERTY(bool Italic MEMBER Italic NOTIFY Edited)
    Q_PROPERTY(TAlignment Alignment MEMBER Alignment NOTIFY Edited)
    Q_PROPERTY(int TextColor MEMBER TextColor NOTIFY Edited)
public:
    enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    Q_INVOKABLE TFontOptions() { ChangedOnEdit(this); }

    QString TypefaceName;
    ushort FontSize = 0;  // points
    bool Bold = false;
    bool Italic = false;
    TAlignment Alignment = taCenter;
    int TextColor = 0;    // ARGB, 0xAARRGGBB

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

class TTrayClockTextOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool CustomizeFont MEMBER CustomizeFont NOTIFY Edited)
    Q_PROPERTY(bool CustomizeTextColor MEMBER CustomizeTextColor NOTIFY Edited)
    Q_PROPERTY(TFontOptions *Font MEMBER Font NOTIFY Edited)
public:
    Q_INVOKABLE TTrayClockTextOptions() { ChangedOnEdit(this); }

    bool CustomizeFont = false;       // false: the taskbar's default font
    bool CustomizeTextColor = false;  // false: the default font's colour
    TFontOptions *Font = nullptr;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

class TTrayClockBackgroundOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TTrayClockBackgroundStyle BackgroundStyle MEMBER BackgroundStyle NOTIFY Edited)
    Q_PROPERTY(int SolidColor MEMBER SolidColor NOTIFY Edited)
    Q_PROPERTY(TTrayClockGradientDirection GradientDirection MEMBER GradientDirection NOTIFY Edited)
    Q_PROPERTY(int GradientColor1 MEMBER GradientColor1 NOTIFY Edited)
    Q_PROPERTY(int GradientColor2 MEMBER GradientColor2 NOTIFY Edited)
    Q_PROPERTY(QString PictureFilename MEMBER PictureFilename NOTIFY Edited)
    Q_PROPERTY(TTrayClockPicturePosition PicturePosition MEMBER PicturePosition NOTIFY Edited)
    Q_PROPERTY(bool UseSolidColorFill MEMBER UseSolidColorFill NOTIFY Edited)
public:
    enum TTrayClockBackgroundStyle : int { bgsNone, bgsSolidColorFill, bgsGradientFill, bgsPicture };
    Q_ENUM(TTrayClockBackgroundStyle)
    enum TTrayClockGradientDirection : int { gdVertical, gdHorizontal };
    Q_ENUM(TTrayClockGradientDirection)
    enum TTrayClockPicturePosition : int { ppCenter, ppTile, ppStretch };
    Q_ENUM(TTrayClockPicturePosition)

    Q_INVOKABLE TTrayClockBackgroundOptions() { ChangedOnEdit(this); }

    TTrayClockBackgroundStyle BackgroundStyle = bgsNone;
    int SolidColor = 0;
    TTrayClockGradientDirection GradientDirection = gdHorizontal;
    int GradientColor1 = 0;
    int GradientColor2 = 0;
    QString PictureFilename;  // full path of an image file
    TTrayClockPicturePosition PicturePosition = ppTile;
    bool UseSolidColorFill = false;  // stored only; no drawing reads it

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

// Four margins in pixels, added by style (ApplyBorder).
class TTrayClockBorderOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TTrayClockBorderStyle BorderStyle MEMBER BorderStyle NOTIFY Edited)
    Q_PROPERTY(int GeneralVal MEMBER GeneralVal NOTIFY Edited)
    Q_PROPERTY(int VerticalVal MEMBER VerticalVal NOTIFY Edited)
    Q_PROPERTY(int HorizontalVal MEMBER HorizontalVal NOTIFY Edited)
    Q_PROPERTY(int TopVal MEMBER TopVal NOTIFY Edited)
    Q_PROPERTY(int BottomVal MEMBER BottomVal NOTIFY Edited)
    Q_PROPERTY(int LeftVal MEMBER LeftVal NOTIFY Edited)
    Q_PROPERTY(int RightVal MEMBER RightVal NOTIFY Edited)
public:
    enum TTrayClockBorderStyle : int { bsNone, bsEqual, bsVerticalAndHorizontalDefined, bsFullyDefined };
    Q_ENUM(TTrayClockBorderStyle)

    Q_INVOKABLE TTrayClockBorderOptions() { ChangedOnEdit(this); }

    TTrayClockBorderStyle BorderStyle = bsNone;
    int GeneralVal = 0;     // bsEqual: all four sides
    int VerticalVal = 0;    // bsVerticalAndHorizontalDefined: top and bottom
    int HorizontalVal = 0;  // bsVerticalAndHorizontalDefined: left and right
    int TopVal = 0;         // bsFullyDefined
    int BottomVal = 0;
    int LeftVal = 0;
    int RightVal = 0;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

// Adds the border's margins to the four counters by its style (nothing for bsNone or a
// style outside the type); false only when border is null. Sums saturate at the int range.
bool ApplyBorder(const TTrayClockBorderOptions *border, int &top, int &bottom, int &left, int &right);

// One clock.
class TClockLayoutOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool Visible MEMBER Visible NOTIFY Edited)
    Q_PROPERTY(bool EnableTimeZone MEMBER EnableTimeZone NOTIFY Edited)
    Q_PROPERTY(QString TimeZoneName MEMBER TimeZoneName NOTIFY Edited)
    Q_PROPERTY(TTrayClockTextOptions *Text MEMBER Text NOTIFY Edited)
    Q_PROPERTY(TTrayClockBackgroundOptions *Background MEMBER Background NOTIFY Edited)
    Q_PROPERTY(TTrayClockBorderOptions *InternalBorder MEMBER InternalBorder NOTIFY Edited)
    Q_PROPERTY(QString FormatString MEMBER FormatString NOTIFY Edited)
public:
    Q_INVOKABLE TClockLayoutOptions() { ChangedOnEdit(this); }

    bool Visible = true;
    bool EnableTimeZone = false;
    QString TimeZoneName;  // a zone key name of the catalogue
    TTrayClockTextOptions *Text = nullptr;
    TTrayClockBackgroundOptions *Background = nullptr;
    TTrayClockBorderOptions *InternalBorder = nullptr;
    QString FormatString;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

class TClocksOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TClocksOptions() { SetItemClass(&TClockLayoutOptions::staticMetaObject); }
    TClockLayoutOptions *Clock(int index) const { return ItemAs<TClockLayoutOptions>(index); }
};

// The whole tray clock.
class TTrayClockLayoutOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TTrayClockBorderOptions *ExternalBorder MEMBER ExternalBorder NOTIFY Edited)
    Q_PROPERTY(TTrayClockBorderOptions *InternalBorder MEMBER InternalBorder NOTIFY Edited)
    Q_PROPERTY(TTrayClockBackgroundOptions *Background MEMBER Background NOTIFY Edited)
    Q_PROPERTY(TTrayClocksMode ClocksMode MEMBER ClocksMode NOTIFY Edited)
    Q_PROPERTY(TClockLayoutOptions *DefaultClock MEMBER DefaultClock NOTIFY Edited)
    Q_PROPERTY(TClocksOptions *Clocks MEMBER Clocks NOTIFY Edited)
    Q_PROPERTY(bool CustomizeLayout MEMBER CustomizeLayout NOTIFY Edited)
public:
    enum TTrayClocksMode : int { cmSingleClock, cmMultipleClock };
    Q_ENUM(TTrayClocksMode)

    Q_INVOKABLE TTrayClockLayoutOptions() { ChangedOnEdit(this); }

    TTrayClockBorderOptions *ExternalBorder = nullptr;
    TTrayClockBorderOptions *InternalBorder = nullptr;
    TTrayClockBackgroundOptions *Background = nullptr;
    TTrayClocksMode ClocksMode = cmSingleClock;
    TClockLayoutOptions *DefaultClock = nullptr;
    TClocksOptions *Clocks = nullptr;
    bool CustomizeLayout = true;  // stored with the layout; the drawers do not read it

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

class TTrayClockLayoutSchema : public TOptionsSchema {
    Q_OBJECT
public:
    Q_INVOKABLE TTrayClockLayoutSchema() : TOptionsSchema(&TTrayClockLayoutOptions::staticMetaObject) {}
};

// What the taskbar clock itself looks like, as the hook library reports it.
class TTrayClockDefaultOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TFontOptions *DefaultFont MEMBER DefaultFont NOTIFY Edited)
    Q_PROPERTY(bool TrayClockThemed MEMBER TrayClockThemed NOTIFY Edited)
    Q_PROPERTY(QString ThemedImageFullFilename MEMBER ThemedImageFullFilename NOTIFY Edited)
public:
    Q_INVOKABLE TTrayClockDefaultOptions() { ChangedOnEdit(this); }

    TFontOptions *DefaultFont = nullptr;
    bool TrayClockThemed = false;
    QString ThemedImageFullFilename;  // the theme's clock background image

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

// A screen rectangle in pixels.
class TWindowPositionOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER Left NOTIFY Edited)
    Q_PROPERTY(int Top MEMBER Top NOTIFY Edited)
    Q_PROPERTY(int Right MEMBER Right NOTIFY Edited)
    Q_PROPERTY(int Bottom MEMBER Bottom NOTIFY Edited)
public:
    Q_INVOKABLE TWindowPositionOptions() { ChangedOnEdit(this); }

    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

// The screen rectangles of the taskbar clock window and of the notification area.
class TTrayClockPositionOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TWindowPositionOptions *TrayClockPosition MEMBER TrayClockPosition NOTIFY Edited)
    Q_PROPERTY(TWindowPositionOptions *TrayNotifyAreaPosition MEMBER TrayNotifyAreaPosition NOTIFY Edited)
public:
    Q_INVOKABLE TTrayClockPositionOptions() { ChangedOnEdit(this); }

    TWindowPositionOptions *TrayClockPosition = nullptr;
    TWindowPositionOptions *TrayNotifyAreaPosition = nullptr;

Q_SIGNALS:
    void Edited();
};

} // namespace quorvel::options
