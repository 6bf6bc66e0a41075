// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_ITUNG_H
#define PELMORA_REFERENCE_ITUNG_H

#include "ComputeMode.h"
#include "LoanFields.h"
#include "LoanFigures.h"
#include "Notices.h"

namespace pelmora {

// The single loan calculation. Reads loan, pmt, per, rat and frek into `figures`,
// computes the quantity `mode` names, writes it and the totals (tap, ip, tot, Edit3,
// Edit4) back into `fields` as formatted texts. Notices go to `notices`; an error
// throws CalcError and leaves every text and figure written before it as written.
void itung(LoanFields& fields, LoanFigures& figures, ComputeMode mode, bool includeTaxes,
           NoticeSink& notices, char decimalSeparator);

} // namespace pelmora

#endif // PELMORA_REFERENCE_ITUNG_H
