// my own source
