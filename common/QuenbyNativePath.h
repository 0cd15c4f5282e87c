// The kernel's own name of a file: a device path such as
// "\Device\HarddiskVolume2\tools\app.exe". A file has this one name however
// it was reached (a drive letter, a SUBST drive, a mapped network drive, a
// folder mount point), which is why two paths that the system names in
// different forms can be compared in it.
#pragma once

#include <string>

namespace Quenby {

// The kernel's name of the existing file that the full path Path names, in
// the form CanonicalNativePath gives; empty for a relative path, a drive that
// is not ready, a folder, or a file that cannot be opened or named.
std::wstring NativeFileName(const std::wstring& Path);

// Where the running-program test turns a program path into the kernel's name:
// NativeFileName, replaceable by tests (a network or SUBST drive cannot be
// made for them).
using NativeFileNameLookup = std::wstring (*)(const std::wstring& Path);
extern NativeFileNameLookup FileNativeName;

// One form for the kernel's name of a file on a network share, whichever way
// the system tells it: the redirector's own device ("\Device\LanmanRedirector")
// becomes the network provider router's ("\Device\Mup"), and the private
// components that a mapped drive puts before the server (";LanmanRedirector",
// ";Z:000000000001a2b3") are dropped, leaving "\Device\Mup\server\share\...".
// Every other path comes back as it is.
std::wstring CanonicalNativePath(const std::wstring& NativePath);

} // namespace Quenby
