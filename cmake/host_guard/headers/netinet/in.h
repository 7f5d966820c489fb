// A host header, refused in game code: the game reaches the system only through the handheld API of platform/.
#ifdef MINDSPRINT_HOST_PRELUDE
#include_next <netinet/in.h>
#else
#error "host header <netinet/in.h> in game code: use the handheld API of platform/"
#endif
