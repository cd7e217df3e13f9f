// The process's memory as the system sees it.
#pragma once

namespace quorlix {

// Hands the memory the program has freed back to the system. A large
// document is made of a great many small blocks; once it is freed they stay
// with the allocator, which cannot use them for the large texts that follow
// it, so the process would go on holding both.
void ReturnFreedMemory();

}  // namespace quorlix
