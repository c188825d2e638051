#include "app/app.h"

namespace lb {
int RunApp(int, char**) { return 0; }
}  // namespace lb
