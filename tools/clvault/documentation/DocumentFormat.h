// What a documentation file holds, shared by its writer and its readers.
#ifndef ZQ_CLVAULT_DOCUMENTATION_DOCUMENTFORMAT_H
#define ZQ_CLVAULT_DOCUMENTATION_DOCUMENTFORMAT_H

/// The fixed identification line that tags the header-file record of every
/// documentation file (the shipped formatter definitions key on it).
constexpr const char documentIdLine[] =
    "$Header: /zq/tools/clvault/browse.cpp,v 1.1 1994/05/02 10:00:00 vantrel Exp Locker: vantrel $";

/// The character that ends every record.
constexpr char recordEnd = '\f';

#endif
