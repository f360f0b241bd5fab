// A stand-in CD-writing plug-in for the loading test: its entry asks the
// program to convert one score and answers what the conversion answered.

extern "C" __attribute__((visibility("default"))) int QVCD_Run(void* mainWindow,
                                                                int (*convert)(const char*, const char*)) {
    if (mainWindow == nullptr || convert == nullptr) return -1;
    return convert("/plug-in/asks/for/score.vov", "/plug-in/asks/for/score.mid");
}
