/*
 * Calls malloc_trim(0) to release free heap memory to the system.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace quorlix {

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace quorlix
