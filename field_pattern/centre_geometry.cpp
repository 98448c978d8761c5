/*
 * Fills the per-pixel distance and angle fields for six centres around the pixel (x, y): offset
 * horizontal and vertical distance, offset radius, and angle atan(dy/dx). centre_statements runs
 * the centres in order and reports whether every step succeeded.
 */
#include "field_pattern/centre_geometry.h"

#include "platform/call_memo.h"
#include "platform/numeric.h"

namespace field_pattern {

namespace {
bool one_centre(const field_centre& c, double x, double y, double offset, double& dx, double& dy, double& r,
                double& fi) {
    using rt::Real;
    const bool dx_ok = rt::set(dx, rt::ab(Real(c.cx) - x) + offset);
    const bool dy_ok = rt::set(dy, rt::ab(Real(c.cy) - y));
    const bool r_ok = rt::set(r, rt::memo::sqr(Real(dx) * dx + Real(dy) * dy) + offset);
    // Reads the dx and dy stored just above, so the statements keep this order; each runs even
    // after an earlier one fails.
    const bool fi_ok = rt::set(fi, rt::memo::atn(Real(dy) / dx));
    return dx_ok && dy_ok && r_ok && fi_ok;
}
}  // namespace

bool centre_statements(const field_centre* c, double x, double y, double offset, colouring::pixel_state& p) {
    double* const dx[] = {&p.dx3, &p.dx4, &p.dx5, &p.dx6, &p.dx7, &p.dx8};
    double* const dy[] = {&p.dy3, &p.dy4, &p.dy5, &p.dy6, &p.dy7, &p.dy8};
    double* const r[] = {&p.r3, &p.r4, &p.r5, &p.r6, &p.r7, &p.r8};
    double* const fi[] = {&p.fi3, &p.fi4, &p.fi5, &p.fi6, &p.fi7, &p.fi8};
    bool ok = true;
    // c must point to at least six centres; &= still evaluates later centres after a failure.
    for (int k = 0; k < 6; ++k) ok &= one_centre(c[k], x, y, offset, *dx[k], *dy[k], *r[k], *fi[k]);
    return ok;
}

}  // namespace field_pattern
