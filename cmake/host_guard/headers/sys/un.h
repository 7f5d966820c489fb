// A host header, refused in game code: the game reaches the system only through the handheld API of platform/.
#ifdef MINDSPRINT_HOST_PRELUDE
#include_next <sys/un.h>
#else
#error "host header <sys/un.h> in game code: use the handheld API of platform/"
#endif
