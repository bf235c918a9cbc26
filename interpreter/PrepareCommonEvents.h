#pragma once
// The preparation of common-event code: rewrites the command lists of all
// common events in place so that frequent commands run without decoding:
// runs of comments become one jump, loops, branches and label jumps get their
// jump targets, and simple number branches and variable operations get fast
// codes with their operands resolved to prepared cells. Lines never move.
// Map-event pages are never prepared.
void PrepareCommonEvents();
