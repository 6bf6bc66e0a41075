// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_COMPUTEMODE_H
#define PELMORA_REFERENCE_COMPUTEMODE_H

namespace pelmora {

// The selected item of the Compute group: which quantity a calculation produces.
enum class ComputeMode { Payment = 0, Loan = 1, Period = 2, Rates = 3 };

} // namespace pelmora

#endif // PELMORA_REFERENCE_COMPUTEMODE_H
