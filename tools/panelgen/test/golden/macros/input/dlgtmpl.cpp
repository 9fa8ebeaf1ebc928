/*`includes`*/
`dialog`::`dialog`() : Dialog(/*`args`*/) {
/*`source`*/
}
