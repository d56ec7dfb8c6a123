/*
 * Shows in a form the distances between the two most recent picked points: the straight distance
 * and a planar one from the surface the update hint names. The constructor builds the two
 * read-only fields and fills them at once. Each OnUpdate with a positive hint shifts the latest
 * point to previous, reads the newest pick, recomputes both values and writes them to the fields
 * through DoDataExchange.
 */
#include "app/DistanceView.h"

#include "app/QzEditDoc.h"
#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "math/Rounding.h"
#include "ui/FormFields.h"
#include "ui/ScrollingForm.h"

#include <algorithm>
#include <cmath>

CDistanceView::CDistanceView(CQzEditDoc& doc, QWidget* parent) : CFormView(doc, kId, parent)
{
    QWidget& form = AddScrollingForm(*this);
    CFormLayout layout(form);
    layout.Edit(QStringLiteral("Distance, Eye:"), Ctl::kDistanceEye, true);
    layout.Edit(QStringLiteral("Distance, Planar:"), Ctl::kDistancePlanar, true);
    layout.Finish();

    // Hint 0 skips the measuring, so this only writes the current values into the new fields.
    OnUpdate(nullptr, 0);
}

void CDistanceView::DoDataExchange(CFieldExchange& exchange)
{
    exchange.Float(Ctl::kDistanceEye, m_eye);
    exchange.Float(Ctl::kDistancePlanar, m_planar);
}

void CDistanceView::OnUpdate(CDocView*, long hint)
{
    const C3dView* engine = Document().m_pEngine;
    if (engine != nullptr && hint >= 1 && !engine->m_selection.m_lastPickPoints.empty()) {
        m_previous = m_latest;
        m_latest = engine->m_selection.m_lastPickPoints.back();
        // The distances are shown to the decimals the points' coordinates hold: the floats'
        // own rounding makes no digits of its own (0.1 between 2.2 and 2.3, not 0.0999999).
        const double scale =
            std::max({std::fabs(m_latest.x), std::fabs(m_latest.y), std::fabs(m_latest.z),
                      std::fabs(m_previous.x), std::fabs(m_previous.y), std::fabs(m_previous.z)});
        const auto measured = [scale](float length) {
            return static_cast<float>(RoundToPrecisionOf(length, scale));
        };
        m_eye = measured(VectorLength(m_latest - m_previous));
        m_planar = m_eye;
        // The hint names the surface; one the level does not hold leaves the straight distance.
        const CQzlSections& level = *Document().m_level;
        // Hint 1 means a pick with no surface; hint 5, for example, names surface 3, used only
        // when the level holds at least four surfaces.
        const long surface = hint - 2;
        if (hint >= 2 && surface < static_cast<long>(level.m_surfaces.size())) {
            CVector3 projected;
            float distance = 0.0f;
            ProjectPointOnSurfacePlane(level, static_cast<int>(surface), m_previous, projected,
                                       distance);
            // The planar value is the distance the projection of the previous point onto that
            // surface's plane reports, rounded like the straight one.
            m_planar = measured(distance);
        }
    }
    // Runs on every update, even with hint 0, so the fields always show the stored values.
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    DoDataExchange(exchange);
}
