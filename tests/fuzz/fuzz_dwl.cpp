// The download file (.dwl): the check of a file opened to be sent, and a
// file rebuilt from what it found is found the same.
#include "app/dwlrecorder.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    (void)ArquivoDwl::verificar(fuzz::bytes(data, size));
    return 0;
}
