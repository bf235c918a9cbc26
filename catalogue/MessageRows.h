#pragma once

#include "catalogue/MessageCatalogue.h"

// The rows of the message table, in the order of messages.tsv; generated
// from it at build time.
extern constinit const MessageRow MESSAGE_ROWS[];
extern const size_t MESSAGE_ROW_COUNT;
