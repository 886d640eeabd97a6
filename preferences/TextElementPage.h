// The text element page: a clock text of one default item and any further items, each with
// its format string, visibility and time zone, kept in a schema of named presets. The
// preferences window holds three: the tooltip, the copy-to-clipboard text and the desktop
// clock's captions (whose preview the window draws).
#pragma once

#include "preferences/SchemaPage.h"

#include <QImage>

#include <functional>

class QLabel;

namespace quorvel::options {
class TTextElementOptions;
class TTextItemOptions;
} // namespace quorvel::options

namespace quorvel::preferences {

class FormatStringEditor;
class ItemListEditor;
class PreviewBox;

class TFrame_TextElement : public SchemaPage {
    Q_OBJECT
public:
    // Draws the preview in place of the page's own text preview.
    using PreviewPainter = std::function<void(QImage &box, const options::TTextElementOptions &element)>;

    // live is the schema the page edits (Tooltip, CopyToClipboard or DeskClock of the context).
    TFrame_TextElement(PageId id, const PreferencesContext &context, options::TTextElementSchema *live,
                       QWidget *parent = nullptr);
    ~TFrame_TextElement() override;

    void setPreviewPainter(PreviewPainter painter) { m_hostPainter = std::move(painter); }

    options::TTextElementOptions *element() const;
    options::TTextItemOptions *item() const;
    PreviewBox *previewBox() const { return m_preview; }
    ItemListEditor *itemList() const { return m_items; }
    FormatStringEditor *formatEditor() const { return m_format; }

protected:
    void showElement() override;

private:
    void showItem();
    void paintPreview(QImage &box);

    ItemListEditor *m_items;
    FormatStringEditor *m_format;
    PreviewBox *m_preview;
    PreviewPainter m_hostPainter;
};

// The bold heading of a group ("xlblGeneralOptions").
QLabel *headingLabel(const char *name, int captionId, QWidget *parent);

// Applies the page's own form resource and then the format-element menus' one; a failure is
// shown to the user.
void localizePage(PreferencesPage &page, const char *resourceName);

} // namespace quorvel::preferences
