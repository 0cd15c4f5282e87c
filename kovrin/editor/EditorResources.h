// Resource numbers of the editor's texts, shared by the resource scripts and
// the code that loads them. Plain #defines only: the resource compiler reads it.
#pragma once

#define IDS_LINK_PROGRAM 2001   // the program's page on the maker's web site
#define IDS_LINK_SITE    2002   // the maker's web site
#define IDS_LINK_MAIL    2003   // the maker's e-mail address, without a scheme
