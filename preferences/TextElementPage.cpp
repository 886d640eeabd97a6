// The text element page: its controls, the item edits and the text preview.
#include "preferences/TextElementPage.h"

#include "options/TextElementOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "preferences/FormatStringEditor.h"
#include "preferences/ItemListEditor.h"
#include "preferences/PreviewBox.h"
#include "preferences/UserDialogs.h"
#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel::preferences {

namespace {

using options::TTextElementOptions;
using options::TTextItemOptions;

constexpr int kGeneralId = 12001;
constexpr int kFormatStringId = 13008;

const ItemListNames kTextItemNames{
    "ElementsMode", "DefaultTextItem", "TextItems", "btnMultipleItemsMode", 13001, "cbItems", 13002, 13003,
    {"btnCloneItem", 13018}, {"btnAddItem", 13004}, {"btnDeleteItem", 13005}, {"btnMoveItemUp", 13006},
    {"btnMoveItemDown", 13007},
};

// The three pages share one class, so each needs its own object name. The form resource is still
// looked up under the common name "Frame_TextElement", passed to localizePage.
const char *instanceName(PageId id)
{
    switch (id) {
    case PageId::Tooltip:
        return "Frame_TextElement1";
    case PageId::CopyToClipboard:
        return "Frame_TextElement2";
    default:
        return "Frame_TextElement3";
    }
}

// The system's default GUI font as the preview draws with it.
QFont guiFont()
{
    const platform::SystemFontInfo info = platform::systemFont(platform::SystemFont::Gui);
    QFont font(info.family);
    // The fraction of a point is dropped, and at least 1 is kept because QFont refuses sizes of 0
    // or less.
    font.setPointSize(qMax(1, int(platform::fontPointSize(info))));
    // Bold is taken from a weight of exactly 700; 600, for instance, is drawn regular.
    font.setBold(info.weight == 700);
    font.setItalic(info.italic);
    return font;
}

// An exception from composing the text becomes the text itself, so none derived from
// std::exception leaves the paint callback.
QString previewText(const TTextElementOptions &element)
{
    try {
        return options::ComposeTextElement(element).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    } catch (const std::exception &e) {
        // A figure the format asks for could not be read: the preview says why.
        return QString::fromUtf8(e.what());
    }
}

} // namespace

QLabel *headingLabel(const char *name, int captionId, QWidget *parent)
{
    auto *label = new QLabel(strings::GetLocalizedString(captionId), parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The order counts: if the form resource throws, the format-element one is not applied either. The
// page must have its dialogs by then, as the failure is reported through them.
void localizePage(PreferencesPage &page, const char *resourceName)
{
    try {
        widgets::LocalizeComponent(&page, QLatin1String(resourceName));
        widgets::LocalizeComponent(&page, QStringLiteral("FormatElements"));
    } catch (const std::exception &e) {
        page.context().dialogs->showError(&page, QString::fromUtf8(e.what()));
    }
}

TFrame_TextElement::TFrame_TextElement(PageId id, const PreferencesContext &context,
                                       options::TTextElementSchema *live, QWidget *parent)
    : SchemaPage(id, context, live, parent)
{
    setObjectName(QLatin1String(instanceName(id)));
    auto *column = new QVBoxLayout(this);
    column->addWidget(schemaBar());
    column->addWidget(headingLabel("xlblGeneralOptions", kGeneralId, this));
    m_items = new ItemListEditor(kTextItemNames, this);
    column->addWidget(m_items);
    m_preview = new PreviewBox(this);
    m_preview->setPainter([this](QImage &box) { paintPreview(box); });
    setPreviewBox(m_preview, true);
    column->addWidget(previewPanel(m_preview, this), 1);
    QLabel *formatHeading = headingLabel("xlblFormatStringOptions", kFormatStringId, this);
    column->addWidget(formatHeading);
    m_format = new FormatStringEditor(this);
    // The heading's mnemonic, if its caption has one, moves the focus to the edit field.
    formatHeading->setBuddy(m_format->edit());
    column->addWidget(m_format);

    connect(m_items, &ItemListEditor::itemShown, this, &TFrame_TextElement::showItem);
    connect(m_items, &ItemListEditor::edited, this, [this] { MarkModified(true); });
    // The format goes straight into the item of the private schema; the live schema stays as it is
    // until ApplyChanges.
    connect(m_format, &FormatStringEditor::edited, this, [this](const QString &format) {
        if (TTextItemOptions *i = item()) {
            i->FormatString = format;
            MarkModified(true);
        }
    });
    // Comes last, when the child controls that the resources are applied to exist.
    localizePage(*this, "Frame_TextElement");
}

TFrame_TextElement::~TFrame_TextElement() = default;

// Asked for anew on every use, since the schema replaces its Current and a kept pointer would
// dangle. Null without a private schema.
TTextElementOptions *TFrame_TextElement::element() const
{
    return editSchema() ? editSchema()->CurrentAs<TTextElementOptions>() : nullptr;
}

// Null when the list has no current item or holds one of another type; callers must test it.
TTextItemOptions *TFrame_TextElement::item() const
{
    return qobject_cast<TTextItemOptions *>(m_items->currentItem());
}

// The format field is not filled here but by showItem, which runs on the list's itemShown signal.
void TFrame_TextElement::showElement()
{
    m_items->setElement(element());
}

// The Loading guard keeps the new text from counting as an edit. Without an item the field is
// emptied.
void TFrame_TextElement::showItem()
{
    const Loading loading(*this);
    const TTextItemOptions *i = item();
    m_format->setText(i ? i->FormatString : QString());
}

// A host painter, where set, takes over the whole drawing; the page's own font and text are then
// not used. With the preview off or no element the image is left as it came.
void TFrame_TextElement::paintPreview(QImage &box)
{
    const TTextElementOptions *e = element();
    if (!previewEnabled() || !e)
        return;
    if (m_hostPainter) {
        m_hostPainter(box, *e);
        return;
    }
    QPainter g(&box);
    g.setFont(guiFont());
    g.setPen(platform::systemColor(platform::SystemColor::ButtonText));
    g.drawText(QRect(QPoint(), boxSize(box)), Qt::AlignCenter, previewText(*e));
}

} // namespace quorvel::preferences
