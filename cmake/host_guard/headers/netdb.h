// A host header, refused in game code: the game reaches the system only through the handheld API of platform/.
#ifdef MINDSPRINT_HOST_PRELUDE
#include_next <netdb.h>
#else
#error "host header <netdb.h> in game code: use the handheld API of platform/"
#endif
