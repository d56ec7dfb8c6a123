/*
 * Shows height, texture and indent fields for the layer builder. The constructor seeds height and
 * indent from the application settings. Exchange moves the two numbers, each followed by its range
 * check, along with the texture name. Params packs height, indent and the inherited look, Refusal
 * validates that package, and Accepted writes height and indent back to the settings.
 */
#include "tools/ui/CreateLayerDlg.h"

#include "framework/Settings.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kCreateLayer);

}  // namespace

// m_height and m_indent are initialised from the settings before the fields are added, so the
// first exchange shows the remembered values.
CCreateLayerDlg::CCreateLayerDlg(C3dView& engine, CSettings& settings, QWidget* parent)
    : CTexturedShapeDlg(engine, Dlg::kCreateLayer, QStringLiteral("Create Layer"), parent),
      m_height(settings.m_layerHeight), m_indent(settings.m_layerIndent), m_settings(settings)
{
    AddEdit(QStringLiteral("Height of Layer:"), Ctl::kLayerHeight);
    AddEdit(QStringLiteral("Texture:"), Ctl::kLayerTextureName);
    AddEdit(QStringLiteral("Indent of Layer:"), Ctl::kLayerIndent);
    Finish(kHelpContext);
}

CCreateLayerDlg::~CCreateLayerDlg() = default;

// Each number is range-checked right after it is read, with ranges taken from the layer
// operation's word table.
void CCreateLayerDlg::Exchange(CFieldExchange& exchange)
{
    exchange.Float(Ctl::kLayerHeight, m_height);
    exchange.FloatRange(Ctl::kLayerHeight, m_height, ApplyWordFloatRange("create-layer", "height"));
    ExchangeTextureName(exchange, Ctl::kLayerTextureName);
    exchange.Float(Ctl::kLayerIndent, m_indent);
    exchange.FloatRange(Ctl::kLayerIndent, m_indent, ApplyWordFloatRange("create-layer", "indent"));
}

std::optional<std::string> CCreateLayerDlg::Refusal() const
{
    return LayerParamsRefusal(Params());
}

// Only height and indent are remembered; the texture is not stored in the settings.
void CCreateLayerDlg::Accepted()
{
    m_settings.m_layerHeight = m_height;
    m_settings.m_layerIndent = m_indent;
}

// The package passed to Refusal and to the builder is the same, so what is checked is what gets
// built.
CLayerParams CCreateLayerDlg::Params() const
{
    CLayerParams params;
    params.m_height = m_height;
    params.m_indent = m_indent;
    params.m_look = m_look;
    return params;
}
