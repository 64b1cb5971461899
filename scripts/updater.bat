@echo off
rem Update script started by the program once a downloaded installer has been verified.
start "" "%~dp0..\data\f\rest\nevk-app.exe"
