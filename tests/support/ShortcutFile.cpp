#include "support/ShortcutFile.h"

#include "support/TestSupport.h"

namespace test {

int StoredShowCommand(const std::wstring& lnk)
{
    // The header is 0x4C bytes long; its show command is a 32-bit number.
    const std::string bytes = ReadBytes(lnk);
    if (bytes.size() < 0x40)
        return -1;
    int show = 0;
    for (int i = 3; i >= 0; --i)
        show = show << 8 | static_cast<unsigned char>(bytes[0x3C + i]);
    return show;
}

} // namespace test
