// The tray clock layout page: whether the layout is customised, one or several clocks (each
// with its format string, time zone, visibility and font), the layout's background and outer
// margins, a live preview at the taskbar clock's height, and named presets.
#pragma once

#include "preferences/SchemaPage.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace quorvel::options {
class TClockLayoutOptions;
class TFontOptions;
class TTrayClockDefaultOptions;
class TTrayClockLayoutOptions;
class TTrayClockPositionOptions;
} // namespace quorvel::options

namespace quorvel::trayclock {
class TTrayClockDrawer;
}

namespace quorvel::preferences {

class ColorButton;
class FormatStringEditor;
class ItemListEditor;
class PreviewBox;

class TFrame_TrayClockLayout : public SchemaPage {
    Q_OBJECT
public:
    // The groups of cbLayoutItems, in its order.
    enum LayoutItem { liFormatString, liText, liBackground, liMargin };

    TFrame_TrayClockLayout(const PreferencesContext &context, QWidget *parent = nullptr);
    ~TFrame_TrayClockLayout() override;

    // The taskbar clock's defaults and position (not owned); before SetSchema.
    void SetReferences(const options::TTrayClockDefaultOptions *defaults,
                       const options::TTrayClockPositionOptions *position);
    // New defaults reported by the hook library: the layout is shown again.
    void SetDefaultOptions(const options::TTrayClockDefaultOptions *defaults);


    options::TTrayClockLayoutOptions *layout() const;
    options::TClockLayoutOptions *clock() const;
    PreviewBox *previewBox() const { return m_preview; }
    void showLayoutItem(LayoutItem item);

protected:
    void showElement() override;
    void prepareModified() override;

private:
    QWidget *buildFormatGroup();
    QWidget *buildTextGroup();
    QWidget *buildBackgroundGroup();
    QWidget *buildMarginGroup();
    void showClock();
    void showBackground();
    void showMargins();
    void showCustomizeLayout();
    void updateResetButton();
    void resetShownGroup();
    const options::TFontOptions *shownFont() const;
    void editFont(const std::function<void(options::TFontOptions &)> &change);
    void editLayout(const std::function<void(options::TTrayClockLayoutOptions &)> &change);
    void paintPreview(QImage &box);

    const options::TTrayClockDefaultOptions *m_defaults = nullptr;
    const options::TTrayClockPositionOptions *m_position = nullptr;
    std::unique_ptr<trayclock::TTrayClockDrawer> m_drawer;
    QImage m_themedImage;

    QCheckBox *m_customize = nullptr;
    QWidget *m_lower = nullptr;
    ItemListEditor *m_clocks = nullptr;
    PreviewBox *m_preview = nullptr;
    QComboBox *m_layoutItems = nullptr;
    QPushButton *m_reset = nullptr;
    QStackedWidget *m_groups = nullptr;
    FormatStringEditor *m_format = nullptr;
    QComboBox *m_fontFace = nullptr;
    QComboBox *m_fontSize = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    std::array<QToolButton *, 3> m_alignment{};  // by TAlignment ordinal
    ColorButton *m_textColor = nullptr;
    QComboBox *m_backgroundStyle = nullptr;
    ColorButton *m_solidColor = nullptr;
    QComboBox *m_gradientDirection = nullptr;
    ColorButton *m_gradientColor1 = nullptr;
    ColorButton *m_gradientColor2 = nullptr;
    QComboBox *m_picturePosition = nullptr;
    QLineEdit *m_pictureFile = nullptr;
    QToolButton *m_openPicture = nullptr;
    QComboBox *m_marginStyle = nullptr;
    std::array<QSpinBox *, 7> m_margins{};
    std::array<QWidget *, 7> m_marginLabels{};
};

} // namespace quorvel::preferences
