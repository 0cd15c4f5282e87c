// Version block shared by the programs' resource scripts. Each script defines
// FILE_DESCRIPTION, INTERNAL_NAME and ORIGINAL_FILENAME, then includes this.
#include <winver.h>

#define SUITE_VERSION_BINARY 1,0,0,0
#define SUITE_VERSION_TEXT "1.0.0.0"

VS_VERSION_INFO VERSIONINFO
FILEVERSION SUITE_VERSION_BINARY
PRODUCTVERSION SUITE_VERSION_BINARY
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "041104B0"
    BEGIN
      VALUE "CompanyName", "Quenby Project"
      VALUE "FileDescription", FILE_DESCRIPTION
      VALUE "FileVersion", SUITE_VERSION_TEXT
      VALUE "InternalName", INTERNAL_NAME
      VALUE "LegalCopyright", "Copyright (C) Quenby Project"
      VALUE "OriginalFilename", ORIGINAL_FILENAME
      VALUE "ProductName", PRODUCT_NAME
      VALUE "ProductVersion", SUITE_VERSION_TEXT
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0411, 1200
  END
END
