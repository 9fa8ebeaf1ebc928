// Helpers, no class of their own
class Forward;
int helper(struct stat* s);
