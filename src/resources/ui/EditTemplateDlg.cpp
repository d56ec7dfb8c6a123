/*
 * Shows a dialog that adds or edits one level template: its name, the template it is based on, and
 * its parameter text. The caller fills m_name, m_basedOn and m_params before exec(), which copies
 * them into the edit fields. accept() copies the edited text back as Latin-1 strings, so the
 * caller reads the members only after an accepted exec(). The parameter editor lowers whatever is
 * typed or pasted. The Add 3do and Add Cog buttons pick a file and splice its lower-case name,
 * plus a model's radius, into the parameter text.
 */
#include "resources/ui/EditTemplateDlg.h"

#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "level/TemplateList.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <vector>

namespace {

using DialogText::Id;
using DialogText::Text;

using DialogText::Latin1;

// The parameter editor: Return inserts a line break, and what is typed or pasted arrives in
// lower case.
class CLowerCaseEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Keys whose text is already lower case go through untouched. Otherwise a copy of the event
    // carries the lowered text, keeping the key code, modifiers, auto-repeat and count, so
    // navigation and shortcuts still work: Shift+A arrives with text "A" and is forwarded with
    // "a".
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString lower = event->text().toLower();
        if (lower == event->text()) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        QKeyEvent lowered(event->type(), event->key(), event->modifiers(), lower,
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QPlainTextEdit::keyPressEvent(&lowered);
    }
    // Only the plain text of a paste or drop is inserted, lowered; any other formats in the MIME
    // data are ignored.
    void insertFromMimeData(const QMimeData* source) override
    {
        insertPlainText(source->text().toLower());
    }
};

}  // namespace

CEditTemplateDlg::CEditTemplateDlg(int idd, QWidget* parent) : QDialog(parent)
{
    // Any id other than kAddTemplate opens the dialog in edit mode.
    const bool add = idd == Dlg::kAddTemplate;
    setObjectName(Id(add ? Dlg::kAddTemplate : Dlg::kEditTemplate));
    setWindowTitle(add ? QStringLiteral("Add Template") : QStringLiteral("EditTemplate"));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(Id(Ctl::kTplEntryName));
    // In edit mode the name is read-only for the user only; setText still changes it, so Add3do
    // can replace the name in either mode.
    m_nameEdit->setReadOnly(!add);
    m_basedOnEdit = new QLineEdit(this);
    m_basedOnEdit->setObjectName(Id(Ctl::kTplEntryBasedOn));
    m_basedOnEdit->setReadOnly(true);

    m_paramsEdit = new CLowerCaseEdit(this);
    m_paramsEdit->setObjectName(Id(Ctl::kTplEntryParams));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    m_paramsEdit->setFont(font);
    // Tab moves focus to the next control, so the keyboard cannot type a tab character into the
    // parameters.
    m_paramsEdit->setTabChangesFocus(true);
    m_paramsEdit->setMinimumSize(DialogUnits(*this, 260, 80));

    const auto button = [this](const char* text, int id) {
        return DialogText::Button(this, text, id);
    };
    QPushButton* ok = button("&Ok", Ctl::kOk);
    QPushButton* cancel = button("&Cancel", Ctl::kCancel);
    QPushButton* help = button("&Help", Ctl::kHelp);
    QPushButton* add3do = button("&Add 3do", Ctl::kTplEntryAdd3do);
    QPushButton* addCog = button("&Add Cog", Ctl::kTplEntryAddCog);
    // The help context is computed once and captured by value, so the lambda does not depend on
    // idd.
    const unsigned int helpContext = HelpContext(idd);
    connect(ok, &QPushButton::clicked, this, &CEditTemplateDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CEditTemplateDlg::reject);
    connect(help, &QPushButton::clicked, this, [helpContext] { QzHelp(helpContext); });
    connect(add3do, &QPushButton::clicked, this, [this] {
        const QString path =
            QzGetOpenFileName(this, QStringLiteral("Add 3do"),
                              QStringLiteral("3DO Files (*.3do)|*.3do||"), QStringLiteral("3DO"));
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty())
            Add3do(path);
    });
    connect(addCog, &QPushButton::clicked, this, [this] {
        const QString path =
            QzGetOpenFileName(this, QStringLiteral("Add Cog"),
                              QStringLiteral("Cog Files (*.cog)|*.cog||"), QStringLiteral("COG"));
        if (!path.isEmpty())
            AddCog(path);
    });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Based On:"), this), 1, 0);
    fields->addWidget(m_basedOnEdit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Parameters:"), this), 2, 0, Qt::AlignTop);
    fields->addWidget(m_paramsEdit, 2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {ok, cancel, help, add3do, addCog})
        buttons->addWidget(each);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The members must be set before this call; the edits are filled from them on every exec().
int CEditTemplateDlg::exec()
{
    m_nameEdit->setText(Text(m_name));
    m_basedOnEdit->setText(Text(m_basedOn));
    m_paramsEdit->setPlainText(Text(m_params));
    m_paramsEdit->setFocus();
    return QDialog::exec();
}

// The edit texts are narrowed to Latin-1 before the dialog closes, so the members hold the
// accepted values.
void CEditTemplateDlg::accept()
{
    m_name = Latin1(m_nameEdit->text());
    m_basedOn = Latin1(m_basedOnEdit->text());
    m_params = Latin1(m_paramsEdit->toPlainText());
    QDialog::accept();
}

void CEditTemplateDlg::Add3do(const QString& path)
{
    // The file is opened by the path as chosen (the file system tells letter cases apart); the
    // name put into the text is lower case.
    std::vector<std::uint8_t> bytes;
    try {
        // Only a CFileException is caught; on it the parameters stay as they were.
        bytes = ReadFileBytes(path.toStdString());
    } catch (const CFileException&) {
        return;
    }
    const std::string radius = ModelRadiusText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // An empty radius means ModelRadiusText gave nothing for these bytes, and the text is left
    // unchanged.
    if (radius.empty())
        return;
    const std::string fileName = Latin1(QFileInfo(path).fileName().toLower());
    m_paramsEdit->setPlainText(
        Text(SpliceModelParams(Latin1(m_paramsEdit->toPlainText()), fileName, radius)));
    // The name becomes the lowered file name up to the first ".3do", e.g. "Barrel.3DO" gives
    // "barrel.3do" and then "barrel".
    if (const std::size_t dot = fileName.find(".3do"); dot != std::string::npos)
        m_nameEdit->setText(Text(fileName.substr(0, dot)));
}

void CEditTemplateDlg::AddCog(const QString& path)
{
    // The cog file is never read; only its lowered name is spliced into the parameters.
    const std::string fileName = Latin1(QFileInfo(path).fileName().toLower());
    m_paramsEdit->setPlainText(
        Text(SpliceCogParams(Latin1(m_paramsEdit->toPlainText()), fileName)));
}
