#pragma once

namespace pelmora {

// The selected item of the Compute group: which quantity a calculation produces.
enum class ComputeMode { Payment = 0, Loan = 1, Period = 2, Rates = 3 };

} // namespace pelmora
